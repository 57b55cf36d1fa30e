// French sentences in both directions over the French corpus (about two hundred sentences),
// each against the bare chain calls its span search makes for them (LanguageSentenceBench.h).
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=French
#include "BenchSupport.h"
#include "LanguageSentenceBench.h"

namespace {

const bool registered = [] {
    veve::bench::register_language_sentence_benchmarks({
        .name = "French",
        .code = "fr",
        .read_sentences = veve::bench::french_sentences,
        .read_spoken_sentences = veve::bench::french_spoken_sentences,
        .speech = &veve::ParserRegistry::tn_fr,
        .inverse_chain = veve::bench::french_chain,
    });
    return true;
}();

}  // namespace
