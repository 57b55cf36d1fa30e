// Japanese sentences in both directions over the Japanese corpus (about two hundred sentences), each
// against the bare calls its sentence functions make for them (LanguageSentenceBench.h): spoken
// to written, the whole-text passes run on exactly the texts they were handed.
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=Japanese
#include "BenchSupport.h"
#include "LanguageSentenceBench.h"

namespace {

const bool registered = [] {
    veve::bench::register_language_sentence_benchmarks({
        .name = "Japanese",
        .code = "ja",
        .read_sentences = veve::bench::japanese_sentences,
        .read_spoken_sentences = veve::bench::japanese_kanji_sentences,
        .speech = &veve::ParserRegistry::tn_ja,
        .inverse_passes = veve::bench::japanese_passes,
        .first_inverse_pass = [](veve::ParserRegistry& registry) -> veve::Pass& { return registry.itn_ja.fraction; },
    });
    return true;
}();

}  // namespace
