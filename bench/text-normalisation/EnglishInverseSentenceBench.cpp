// English spoken-to-written sentences over the spoken side of the shared corpus (about two
// hundred sentences), against the bare chain calls the span search makes for them.
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=EnglishInverse
//
// The reference asks the sentence chain on exactly the spans the search asks, listed beforehand
// by running the search once with a registry that writes each span down; the ratio of the two is
// the search's own cost on top of the span work. The first benchmark reports the resident memory
// that first use of the inverse readers adds (their word tables).
#include "BenchSupport.h"
#include "SentenceBenchmarks.h"

#include <benchmark/benchmark.h>

#include "registry/ParserRegistry.h"
#include "registry/chains.h"
#include "sentence.h"

#include <stdexcept>

namespace {

const veve::bench::SentenceCorpus& corpus() {
    static const veve::bench::SentenceCorpus c = [] {
        veve::bench::SentenceCorpus built;
        built.sentences = veve::bench::english_spoken_sentences();
        // The custom rules are the first link the chain asks of every span, so a registry whose
        // rules write their span down before answering lists exactly the spans asked.
        veve::ParserRegistry writing_down = veve::ParserRegistry::standard();
        writing_down.custom_rules = [&built, rules = writing_down.custom_rules](std::string_view span) {
            built.spans.emplace_back(span);
            return rules(span);
        };
        for (const auto& sentence : built.sentences) {
            if (veve::normalize_sentence(sentence, writing_down) != veve::normalize_sentence(sentence))
                throw std::runtime_error("the registry that lists the spans reads otherwise: " + sentence);
        }
        return built;
    }();
    return c;
}

const bool registered = [] {
    static const auto chain = veve::chains::itn_en_sentence(veve::ParserRegistry::standard());
    veve::bench::register_sentence_benchmarks({
        .name = "EnglishInverseSentences",
        .read_sentences = veve::bench::english_spoken_sentences,
        .corpus = corpus,
        .normalize_sentence = [](const std::string& s) { benchmark::DoNotOptimize(veve::normalize_sentence(s)); },
        .ask_span = [](const std::string& s) { benchmark::DoNotOptimize(veve::chains::ask(chain, s)); },
    });
    return true;
}();

}  // namespace
