// The NeuTTS-Vel token draw. One top-k draw (k = 50, temperature 1, the end of speech barred) over
// the scores of every id of the language model, Qwen's 151,669 ids, the engine's 10 special
// tokens and the 65,536 speech tokens, is measured against a plain full sort of the same scores in
// the same run (goal: ratio at most 0.25).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "BestPerCall.h"
#include "aurivox/tts/chatterbox/SplitMix64.h"
#include "aurivox/tts/neutts/NeuTtsConstants.h"
#include "aurivox/tts/neutts/NeuTtsSynthesizer.h"

namespace {

constexpr std::int64_t textIds = 151669 + 10;
constexpr std::int64_t idCount = textIds + aurivox::NeuTtsConstants::codebookSize;
constexpr std::int64_t endId = 151669 + 3;

std::optional<double> drawSeconds;
std::optional<double> sortSeconds;

std::vector<float> scores() {
    std::mt19937 generator(7);
    std::normal_distribution<float> normal(0.0f, 3.0f);
    std::vector<float> values(static_cast<std::size_t>(idCount));
    for (float& value : values) value = normal(generator);
    return values;
}

void NeuTtsDraw_TopK50(benchmark::State& state) {
    const auto logits = scores();
    aurivox::SplitMix64 rng(1);
    for (auto _ : state) {
        drawSeconds = aurivox::bench::bestPerCall(
            [&] {
                benchmark::DoNotOptimize(aurivox::NeuTtsSynthesizer::sampleTopK(
                    logits, aurivox::NeuTtsConstants::topK, aurivox::NeuTtsConstants::temperature, endId, rng));
            },
            200);
    }
    state.counters["draw_us"] = *drawSeconds * 1e6;
}

void NeuTtsDraw_FullSort(benchmark::State& state) {
    const auto logits = scores();
    for (auto _ : state) sortSeconds = aurivox::bench::fullSortSeconds(logits, 20);
    state.counters["sort_us"] = *sortSeconds * 1e6;
}

void NeuTtsDraw_Ratio(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (drawSeconds && sortSeconds) state.counters["draw_over_sort"] = *drawSeconds / *sortSeconds;
}

}  // namespace

BENCHMARK(NeuTtsDraw_TopK50)->Iterations(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(NeuTtsDraw_FullSort)->Iterations(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(NeuTtsDraw_Ratio)->Iterations(1);
