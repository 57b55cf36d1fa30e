#pragma once

// The sentence benchmarks of German, Spanish or French in both directions over the language's corpus
// (about two hundred sentences), each against the bare chain calls its span search makes for
// them. The references ask the language's chain of each direction on exactly the spans the search
// asks, listed beforehand by running the search once with a registry whose first link writes each
// span down; the ratio of the two is the search's own cost on top of the span work. The first
// benchmark of each direction reports the resident memory that its first use adds.
#include "registry/ParserRegistry.h"
#include "registry/chains.h"

#include <string>
#include <vector>

namespace veve::bench {

struct EuropeanLanguage {
    std::string name;  // "German": the benchmarks are GermanSentences_* and GermanInverseSentences_*
    std::string code;  // "de"
    std::vector<std::string> (*read_sentences)();
    std::vector<std::string> (*read_spoken_sentences)();
    SpeechParsers ParserRegistry::*speech;
    // The spoken-to-written chain that the language's sentence search asks.
    std::vector<chains::Link> (*inverse_chain)(const ParserRegistry&);
};

// The spoken-to-written chain of German or Spanish, and that of French.
template <EuropeanInverseParsers ParserRegistry::*language>
std::vector<chains::Link> german_or_spanish_chain(const ParserRegistry& registry) {
    const auto links = chains::itn_de_es(registry, registry.*language, chains::WhitelistForm::whole_phrase);
    return {links.begin(), links.end()};
}
std::vector<chains::Link> french_chain(const ParserRegistry& registry);

void register_european_sentence_benchmarks(const EuropeanLanguage& language);

}  // namespace veve::bench
