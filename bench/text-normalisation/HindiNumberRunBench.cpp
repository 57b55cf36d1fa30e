// Long runs of Hindi number words through the eleven spoken-to-written passes: one text of 1,000,
// one of 10,000 and one of 100,000 words, of the scale word "सौ" and of the digit word "एक". The
// goal is linear: the cost per word of the longest run at most 1.5 times that of the shortest (the
// counter "per_word_growth"). The passes used to read the rest of a run again at each of its
// words, and the reading of a run went one level deeper per scale word, so 3,000 words took 12 s
// and 200,000 overflowed the stack.
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=HindiNumberRun
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include "normalize.h"

#include <malloc.h>

#include <array>
#include <string>
#include <string_view>

namespace {

constexpr std::array<size_t, 3> RUN_LENGTHS{1'000, 10'000, 100'000};
constexpr int RUN_ROUNDS = 3;

std::string hindi_run_of(std::string_view word, size_t count) {
    std::string text;
    text.reserve((word.size() + 1) * count);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        text += word;
    }
    return text;
}

void measure_hindi_run(benchmark::State& state, std::string_view word) {
    // Freed memory stays with the process: the longer texts take arrays of megabytes, and on a
    // virtual machine mapping their pages afresh in every round costs more per word than the
    // passes' own work, which is what is measured. It holds for every benchmark this executable
    // runs afterwards.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // The tables the passes build on first use.
    benchmark::DoNotOptimize(veve::normalize_with_lang(hindi_run_of(word, RUN_LENGTHS.front()), "hi"));
    std::array<double, RUN_LENGTHS.size()> us_per_word{};
    for (auto _ : state) {
        for (size_t i = 0; i < RUN_LENGTHS.size(); ++i) {
            const std::string text = hindi_run_of(word, RUN_LENGTHS[i]);
            const double seconds = veve::bench::best_seconds(RUN_ROUNDS, [&] {
                benchmark::DoNotOptimize(veve::normalize_with_lang(text, "hi"));
            });
            us_per_word[i] = seconds * 1e6 / static_cast<double>(RUN_LENGTHS[i]);
        }
    }
    for (size_t i = 0; i < RUN_LENGTHS.size(); ++i)
        state.counters["us_per_word_" + std::to_string(RUN_LENGTHS[i])] = us_per_word[i];
    state.counters["per_word_growth"] = us_per_word.back() / us_per_word.front();
}

void HindiNumberRun_ScaleWords(benchmark::State& state) { measure_hindi_run(state, "\u0938\u094C"); }
void HindiNumberRun_DigitWords(benchmark::State& state) { measure_hindi_run(state, "\u090F\u0915"); }

}  // namespace

BENCHMARK(HindiNumberRun_ScaleWords)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HindiNumberRun_DigitWords)->Iterations(1)->Unit(benchmark::kMillisecond);
