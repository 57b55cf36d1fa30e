// Hindi sentences in both directions over the Hindi corpus (about two hundred sentences), each
// against the bare calls its sentence functions make for them (LanguageSentenceBench.h): spoken
// to written, the whole-text passes run on exactly the texts they were handed.
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=Hindi
#include "BenchSupport.h"
#include "LanguageSentenceBench.h"

namespace {

const bool registered = [] {
    veve::bench::register_language_sentence_benchmarks({
        .name = "Hindi",
        .code = "hi",
        .read_sentences = veve::bench::hindi_sentences,
        .read_spoken_sentences = veve::bench::hindi_spoken_sentences,
        .speech = &veve::ParserRegistry::tn_hi,
        .inverse_passes = veve::bench::hindi_passes,
        .first_inverse_pass = [](veve::ParserRegistry& registry) -> veve::Pass& { return registry.itn_hi.whitelist; },
    });
    return true;
}();

}  // namespace
