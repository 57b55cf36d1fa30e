// French sentences in both directions over the French corpus (about two hundred sentences),
// each against the bare chain calls its span search makes for them (EuropeanSentenceBench.h).
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=French
#include "BenchSupport.h"
#include "EuropeanSentenceBench.h"

namespace {

const bool registered = [] {
    veve::bench::register_european_sentence_benchmarks({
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
