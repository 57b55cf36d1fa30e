#pragma once

// The sentence benchmarks of German or Spanish in both directions over the language's corpus
// (about two hundred sentences), each against the bare chain calls its span search makes for
// them. The references ask the language's chain of each direction on exactly the spans the search
// asks, listed beforehand by running the search once with a registry whose first link writes each
// span down; the ratio of the two is the search's own cost on top of the span work. The first
// benchmark of each direction reports the resident memory that its first use adds.
#include "registry/ParserRegistry.h"

#include <string>
#include <vector>

namespace veve::bench {

struct EuropeanLanguage {
    std::string name;  // "German": the benchmarks are GermanSentences_* and GermanInverseSentences_*
    std::string code;  // "de"
    std::vector<std::string> (*read_sentences)();
    std::vector<std::string> (*read_spoken_sentences)();
    SpeechParsers ParserRegistry::*speech;
    EuropeanInverseParsers ParserRegistry::*inverse;
};

void register_european_sentence_benchmarks(const EuropeanLanguage& language);

}  // namespace veve::bench
