#include "SentenceBenchmarks.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace veve::bench {
namespace {

constexpr int rounds = 20;

struct Timings {
    std::optional<double> sentence;
    std::optional<double> chain;
};

}  // namespace

void register_sentence_benchmarks(const SentenceBenchmarks& b) {
    auto timings = std::make_shared<Timings>();

    benchmark::RegisterBenchmark((b.name + "_FirstUseMemory").c_str(), [b](benchmark::State& state) {
        const std::vector<std::string> sentences = b.read_sentences();
        const double before = resident_kilobytes();
        for (auto _ : state) {
            for (const auto& sentence : sentences) b.normalize_sentence(sentence);
        }
        const double after = resident_kilobytes();
        state.counters["rss_before_kb"] = before;
        state.counters["rss_after_first_use_kb"] = after;
        state.counters["rss_first_use_growth_kb"] = after - before;
    })->Iterations(1)->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark((b.name + "_Search").c_str(), [b, timings](benchmark::State& state) {
        const SentenceCorpus& c = b.corpus();
        for (auto _ : state) {
            timings->sentence = best_seconds(rounds, [&] {
                for (const auto& sentence : c.sentences) b.normalize_sentence(sentence);
            });
        }
        const double count = static_cast<double>(c.sentences.size());
        state.counters["sentences"] = count;
        state.counters["sentences_per_s"] = count / *timings->sentence;
        state.counters["us_per_sentence"] = *timings->sentence * 1e6 / count;
    })->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::RegisterBenchmark((b.name + "_BareSpanChain").c_str(), [b, timings](benchmark::State& state) {
        const SentenceCorpus& c = b.corpus();
        for (auto _ : state) {
            timings->chain = best_seconds(rounds, [&] {
                for (const auto& span : c.spans) b.ask_span(span);
            });
        }
        state.counters["spans"] = static_cast<double>(c.spans.size());
        state.counters["us_per_sentence"] = *timings->chain * 1e6 / static_cast<double>(c.sentences.size());
        state.counters["us_per_span"] = *timings->chain * 1e6 / static_cast<double>(c.spans.size());
    })->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::RegisterBenchmark((b.name + "_Ratio").c_str(), [timings](benchmark::State& state) {
        for (auto _ : state) {
        }
        if (timings->sentence && timings->chain) {
            state.counters["sentence_s"] = *timings->sentence;
            state.counters["span_chain_s"] = *timings->chain;
            state.counters["ratio"] = *timings->sentence / *timings->chain;
        }
    })->Iterations(1);
}

}  // namespace veve::bench
