#pragma once

// The sentence benchmarks of one language in both directions over the language's corpus (about
// two hundred sentences), each against the bare calls its sentence functions make for them.
// Written to spoken, the reference asks the language's chain on exactly the spans the search
// asks, listed beforehand by running the search once with a registry whose first link writes
// each span down. Spoken to written, German, Spanish and French do the same with their span
// chain, telling it as the search does whether a span holds a token that the classes of known
// tokens cannot read (the search answers a span text it has read before from what it kept, the
// reference asks every listed span afresh); Hindi, Japanese and Chinese have no span search there: the sentence goes through the
// language's whole-text passes, and the reference runs the passes on exactly the texts the first
// pass received, listed the same way. The ratio of the two is the sentence function's own cost on
// top of that work. The first benchmark of each direction reports the resident memory that its
// first use adds.
#include "registry/ParserRegistry.h"
#include "registry/chains.h"

#include <string>
#include <vector>

namespace veve::bench {

struct SentenceLanguage {
    std::string name;  // "German": the benchmarks are GermanSentences_* and GermanInverseSentences_*
    std::string code;  // "de"
    std::vector<std::string> (*read_sentences)();
    std::vector<std::string> (*read_spoken_sentences)();
    SpeechParsers ParserRegistry::*speech;
    // Spoken to written, one of the two: the span chain that the language's sentence search asks,
    // or the language's whole-text passes with the first of them.
    std::vector<chains::Link> (*inverse_chain)(const ParserRegistry&) = nullptr;
    std::vector<const Pass*> (*inverse_passes)(const ParserRegistry&) = nullptr;
    Pass& (*first_inverse_pass)(ParserRegistry&) = nullptr;
};

// The spoken-to-written chain of German or Spanish, and that of French.
template <EuropeanInverseParsers ParserRegistry::*language>
std::vector<chains::Link> german_or_spanish_chain(const ParserRegistry& registry) {
    const auto links = chains::itn_de_es(registry, registry.*language, chains::EuropeanForm::sentence);
    return {links.begin(), links.end()};
}
std::vector<chains::Link> french_chain(const ParserRegistry& registry);

// The spoken-to-written passes of Hindi, Japanese and Chinese.
std::vector<const Pass*> hindi_passes(const ParserRegistry& registry);
std::vector<const Pass*> japanese_passes(const ParserRegistry& registry);
std::vector<const Pass*> chinese_passes(const ParserRegistry& registry);

void register_language_sentence_benchmarks(const SentenceLanguage& language);

}  // namespace veve::bench
