// English spoken-to-written sentences over the spoken side of the shared corpus (about two
// hundred sentences), against the bare chain calls the span search makes for them.
//
//   build/default/bench/text-normalisation/veve_bench --benchmark_filter=EnglishInverse
//
// The reference asks the sentence chain on exactly the spans the search asks, listed beforehand
// by running the search once with a registry that writes each span down; the ratio of the two is
// the search's own cost on top of the span work. Each timing is the best of several rounds over
// the whole corpus. The first benchmark runs before any other inverse work and reports the
// resident memory that first use adds (the readers' word tables).
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include "registry/ParserRegistry.h"
#include "registry/chains.h"
#include "sentence.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int rounds = 20;

struct Corpus {
    std::vector<std::string> sentences;
    std::vector<std::string> spans;  // every span the search asks, in order, over all sentences
};

const Corpus& corpus() {
    static const Corpus c = [] {
        Corpus built;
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

std::optional<double> sentenceSeconds, chainSeconds;

void EnglishInverseSentences_FirstUseMemory(benchmark::State& state) {
    const std::vector<std::string> sentences = veve::bench::english_spoken_sentences();
    const double before = veve::bench::resident_kilobytes();
    for (auto _ : state) {
        for (const auto& sentence : sentences) benchmark::DoNotOptimize(veve::normalize_sentence(sentence));
    }
    const double after = veve::bench::resident_kilobytes();
    state.counters["rss_before_kb"] = before;
    state.counters["rss_after_first_use_kb"] = after;
    state.counters["rss_first_use_growth_kb"] = after - before;
}

void EnglishInverseSentences_Search(benchmark::State& state) {
    const Corpus& c = corpus();
    for (auto _ : state) {
        sentenceSeconds = veve::bench::best_seconds(rounds, [&] {
            for (const auto& sentence : c.sentences) benchmark::DoNotOptimize(veve::normalize_sentence(sentence));
        });
    }
    state.counters["sentences"] = static_cast<double>(c.sentences.size());
    state.counters["sentences_per_s"] = static_cast<double>(c.sentences.size()) / *sentenceSeconds;
    state.counters["us_per_sentence"] = *sentenceSeconds * 1e6 / static_cast<double>(c.sentences.size());
}

void EnglishInverseSentences_BareSpanChain(benchmark::State& state) {
    const Corpus& c = corpus();
    const auto chain = veve::chains::itn_en_sentence(veve::ParserRegistry::standard());
    for (auto _ : state) {
        chainSeconds = veve::bench::best_seconds(rounds, [&] {
            for (const auto& span : c.spans) benchmark::DoNotOptimize(veve::chains::ask(chain, span));
        });
    }
    state.counters["spans"] = static_cast<double>(c.spans.size());
    state.counters["us_per_sentence"] = *chainSeconds * 1e6 / static_cast<double>(c.sentences.size());
    state.counters["us_per_span"] = *chainSeconds * 1e6 / static_cast<double>(c.spans.size());
}

// The goal: a sentence costs at most 1.3 times its spans' chain calls.
void EnglishInverseSentences_Ratio(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (sentenceSeconds && chainSeconds) {
        state.counters["sentence_s"] = *sentenceSeconds;
        state.counters["span_chain_s"] = *chainSeconds;
        state.counters["ratio"] = *sentenceSeconds / *chainSeconds;
    }
}

}  // namespace

BENCHMARK(EnglishInverseSentences_FirstUseMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EnglishInverseSentences_Search)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EnglishInverseSentences_BareSpanChain)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EnglishInverseSentences_Ratio)->Iterations(1);
