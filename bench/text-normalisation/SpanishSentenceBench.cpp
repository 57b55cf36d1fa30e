// Spanish sentences in both directions over the Spanish corpus (about two hundred sentences),
// each against the bare chain calls its span search makes for them (LanguageSentenceBench.h).
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=Spanish
#include "BenchSupport.h"
#include "LanguageSentenceBench.h"

namespace {

const bool registered = [] {
    veve::bench::register_language_sentence_benchmarks({
        .name = "Spanish",
        .code = "es",
        .read_sentences = veve::bench::spanish_sentences,
        .read_spoken_sentences = veve::bench::spanish_spoken_sentences,
        .speech = &veve::ParserRegistry::tn_es,
        .inverse_chain = veve::bench::german_or_spanish_chain<&veve::ParserRegistry::itn_es>,
    });
    return true;
}();

}  // namespace
