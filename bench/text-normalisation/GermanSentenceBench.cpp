// German sentences in both directions over the German corpus (about two hundred sentences),
// each against the bare chain calls its span search makes for them (LanguageSentenceBench.h).
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=German
#include "BenchSupport.h"
#include "LanguageSentenceBench.h"

namespace {

const bool registered = [] {
    veve::bench::register_language_sentence_benchmarks({
        .name = "German",
        .code = "de",
        .read_sentences = veve::bench::german_sentences,
        .read_spoken_sentences = veve::bench::german_spoken_sentences,
        .speech = &veve::ParserRegistry::tn_de,
        .inverse_chain = veve::bench::german_or_spanish_chain<&veve::ParserRegistry::itn_de>,
    });
    return true;
}();

}  // namespace
