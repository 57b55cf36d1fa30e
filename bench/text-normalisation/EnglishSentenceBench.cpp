// English sentences for speech over the shared corpus of about two hundred sentences, against
// the bare chain calls the span search makes for them.
//
//   build/bench/bench/text-normalisation/veve_bench
//
// The reference asks tn_parse_span on exactly the spans the search asks, listed beforehand by
// running the search once with a registry that writes each span down; the ratio of the two is the
// search's own cost (pretokenising, building span texts, rebuilding the output) on top of the
// n x L span work. Each timing is the best of several rounds over the whole corpus. The first
// benchmark runs before anything else touches the library and reports the resident memory its
// first use adds (tables and word sets built on first use).
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include "normalize.h"
#include "registry/ParserRegistry.h"
#include "sentence.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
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

std::optional<double> sentenceSeconds, chainSeconds;

void EnglishSentences_FirstUseMemory(benchmark::State& state) {
    std::vector<std::string> sentences = veve::bench::english_sentences();
    const double before = veve::bench::resident_kilobytes();
    for (auto _ : state) {
        for (const auto& sentence : sentences) benchmark::DoNotOptimize(veve::tn_normalize_sentence(sentence));
    }
    const double after = veve::bench::resident_kilobytes();
    state.counters["rss_before_kb"] = before;
    state.counters["rss_after_first_use_kb"] = after;
    state.counters["rss_first_use_growth_kb"] = after - before;
}

void EnglishSentences_Search(benchmark::State& state) {
    const Corpus& c = corpus();
    for (auto _ : state) {
        sentenceSeconds = veve::bench::best_seconds(rounds, [&] {
            for (const auto& sentence : c.sentences) benchmark::DoNotOptimize(veve::tn_normalize_sentence(sentence));
        });
    }
    state.counters["sentences"] = static_cast<double>(c.sentences.size());
    state.counters["us_per_sentence"] = *sentenceSeconds * 1e6 / static_cast<double>(c.sentences.size());
}

void EnglishSentences_BareSpanChain(benchmark::State& state) {
    const Corpus& c = corpus();
    for (auto _ : state) {
        chainSeconds = veve::bench::best_seconds(rounds, [&] {
            for (const auto& span : c.spans) benchmark::DoNotOptimize(veve::tn_parse_span(span));
        });
    }
    state.counters["spans"] = static_cast<double>(c.spans.size());
    state.counters["us_per_sentence"] = *chainSeconds * 1e6 / static_cast<double>(c.sentences.size());
    state.counters["us_per_span"] = *chainSeconds * 1e6 / static_cast<double>(c.spans.size());
}

// The goal: a sentence costs at most 1.3 times its spans' chain calls.
void EnglishSentences_Ratio(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (sentenceSeconds && chainSeconds) {
        state.counters["sentence_s"] = *sentenceSeconds;
        state.counters["span_chain_s"] = *chainSeconds;
        state.counters["ratio"] = *sentenceSeconds / *chainSeconds;
    }
}

}  // namespace

BENCHMARK(EnglishSentences_FirstUseMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EnglishSentences_Search)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EnglishSentences_BareSpanChain)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EnglishSentences_Ratio)->Iterations(1);
