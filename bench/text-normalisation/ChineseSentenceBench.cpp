// Chinese sentences in both directions over the Chinese corpus (about two hundred sentences), each
// against the bare calls its sentence functions make for them (LanguageSentenceBench.h): spoken
// to written, the whole-text passes run on exactly the texts they were handed.
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=Chinese
#include "BenchSupport.h"
#include "LanguageSentenceBench.h"

namespace {

const bool registered = [] {
    veve::bench::register_language_sentence_benchmarks({
        .name = "Chinese",
        .code = "zh",
        .read_sentences = veve::bench::chinese_sentences,
        .read_spoken_sentences = veve::bench::chinese_spoken_sentences,
        .speech = &veve::ParserRegistry::tn_zh,
        .inverse_passes = veve::bench::chinese_passes,
        .first_inverse_pass = [](veve::ParserRegistry& registry) -> veve::Pass& { return registry.itn_zh.whitelist; },
    });
    return true;
}();

}  // namespace
