// English sentences for speech over the shared corpus of about two hundred sentences, against
// the bare chain calls the span search makes for them, and beside ICU's lower-casing and word
// splitting of the same sentences.
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=EnglishSentences
//
// The reference asks tn_parse_span on exactly the spans the search asks, listed beforehand by
// running the search once with a registry that writes each span down; the ratio of the two is the
// search's own cost (pretokenising, building span texts, rebuilding the output) on top of the
// n x L span work. The first benchmark runs before anything else touches the library and reports
// the resident memory its first use adds (tables and word sets built on first use).
#include "BenchSupport.h"
#include "SentenceBenchmarks.h"

#include <benchmark/benchmark.h>

#include "normalize.h"
#include "registry/ParserRegistry.h"
#include "sentence.h"

#include <stdexcept>

namespace {

const veve::bench::SentenceCorpus& corpus() {
    static const veve::bench::SentenceCorpus c = [] {
        veve::bench::SentenceCorpus built;
        built.sentences = veve::bench::english_sentences();
        // The whitelist is the first class the chain asks of every span, so a registry whose
        // whitelist writes its span down before answering lists exactly the spans asked.
        veve::ParserRegistry writing_down = veve::ParserRegistry::standard();
        writing_down.tn_en.whitelist = [&built, whitelist = writing_down.tn_en.whitelist](std::string_view span) {
            built.spans.emplace_back(span);
            return whitelist(span);
        };
        for (const auto& sentence : built.sentences) {
            if (veve::tn_normalize_sentence(sentence, writing_down) != veve::tn_normalize_sentence(sentence))
                throw std::runtime_error("the registry that lists the spans reads otherwise: " + sentence);
        }
        return built;
    }();
    return c;
}

const bool registered = [] {
    veve::bench::register_sentence_benchmarks({
        .name = "EnglishSentences",
        .read_sentences = veve::bench::english_sentences,
        .corpus = corpus,
        .normalize_sentence = [](const std::string& s) { benchmark::DoNotOptimize(veve::tn_normalize_sentence(s)); },
        .ask_span = [](const std::string& s) { benchmark::DoNotOptimize(veve::tn_parse_span(s)); },
    });
    return true;
}();

}  // namespace
