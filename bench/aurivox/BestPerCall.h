#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace aurivox::bench {

// Seconds per call, the best of five timed rounds of `calls` calls: what a host step costs
// when the machine's other load leaves it alone.
inline double bestPerCall(const std::function<void()>& call, int calls) {
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) call();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls);
    }
    return best;
}

// Seconds per plain full sort, largest first, of a fresh copy of `scores` (best of five rounds of
// `calls`): the baseline the samplers' draws are held against.
inline double fullSortSeconds(const std::vector<float>& scores, int calls) {
    std::vector<float> work;
    return bestPerCall(
        [&] {
            work = scores;
            std::sort(work.begin(), work.end(), std::greater<float>());
            benchmark::DoNotOptimize(work.data());
        },
        calls);
}

}  // namespace aurivox::bench
