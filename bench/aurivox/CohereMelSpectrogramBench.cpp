// The Cohere front end over one hour of 16 kHz audio in 35 s windows (560000 samples, the
// encoder's input), against the bare DFTSetup transforms of the same frames in the same run:
// the limit, since everything else is vector work. Goal: at most twice the transforms.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=CohereMelHour
//
// Model parameters: window 400 in a 512-point frame, hop 160, 128 Slaney bands up to 8 kHz,
// pre-emphasis 0.97, power spectrum. The limit windows each 512-sample frame of the centred
// window and runs the real-input transform the front end uses (power of bins 0 ... 256). Each
// side runs three times, the best of its thread CPU times counts; the last benchmark reports
// the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "aurivox/asr/cohere/CohereMelSpectrogram.h"
#include "platform/accelerate/DFTSetup.h"

namespace {

constexpr std::size_t hourSamples = 16000u * 60 * 60;
constexpr std::size_t windowSamples = 560000;
constexpr int rounds = 3;

const std::vector<float>& hourOfAudio() {
    static const std::vector<float> audio = [] {
        std::vector<float> a(hourSamples);
        std::mt19937 generator(5);
        std::normal_distribution<float> noise(0, 0.01f);
        for (std::size_t i = 0; i < a.size(); ++i)
            a[i] = 0.3f * std::sin(0.07f * static_cast<float>(i % 100000)) + noise(generator);
        return a;
    }();
    return audio;
}

// The windows of the hour, as the recognizer cuts them (the last one shorter).
const std::vector<std::vector<float>>& windows() {
    static const std::vector<std::vector<float>> all = [] {
        std::vector<std::vector<float>> cut;
        const auto& audio = hourOfAudio();
        for (std::size_t start = 0; start < audio.size(); start += windowSamples) {
            const std::size_t end = std::min(audio.size(), start + windowSamples);
            cut.emplace_back(audio.begin() + static_cast<std::ptrdiff_t>(start),
                             audio.begin() + static_cast<std::ptrdiff_t>(end));
        }
        return cut;
    }();
    return all;
}

aurivox::CohereMelSpectrogram::Config modelConfig() {
    return aurivox::CohereMelSpectrogram::Config(16000, 400, 160, 128, 0.0f, 8000.0f, 0.97f, 2.0f, 5.9604645e-8f, 1e-5f);
}

std::optional<double> melSeconds, transformSeconds;

// The thread's own CPU time: both sides run on one thread, and a loaded machine's other work
// then stretches neither.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename Run>
double bestOf(Run&& run) {
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        const double start = threadSeconds();
        run();
        const double seconds = threadSeconds() - start;
        best = round == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

void CohereMelHour_FrontEnd(benchmark::State& state) {
    const aurivox::CohereMelSpectrogram mel(modelConfig());
    const auto& cut = windows();
    std::size_t frames = 0;
    for (auto _ : state) {
        melSeconds = bestOf([&] {
            frames = 0;
            // As the pipeline runs it: each window's result handed back for the next one.
            aurivox::CohereMelSpectrogram::Output output;
            for (const auto& window : cut) {
                output = mel.compute(window, std::move(output));
                frames += output.mel.front().size();
                benchmark::DoNotOptimize(output.mel.back().data());
            }
        });
    }
    state.counters["windows"] = static_cast<double>(cut.size());
    state.counters["frames"] = static_cast<double>(frames);
}

void CohereMelHour_BareTransforms(benchmark::State& state) {
    const aurivox::CohereMelSpectrogram mel(modelConfig());
    const auto& window = mel.paddedWindow();
    auto setup = platform::accelerate::DFTSetup::makeForward(512);
    const auto& cut = windows();
    std::vector<float> frame(512);
    std::vector<float> power(257);
    std::vector<float> padded;
    for (auto _ : state) {
        transformSeconds = bestOf([&] {
            for (const auto& samples : cut) {
                padded.assign(samples.size() + 512, 0.0f);
                std::copy(samples.begin(), samples.end(), padded.begin() + 256);
                const std::size_t frames = samples.size() / 160 + 1;
                for (std::size_t t = 0; t < frames; ++t) {
                    const float* start = padded.data() + t * 160;
                    for (std::size_t i = 0; i < 512; ++i) frame[i] = start[i] * window[i];
                    setup->executeRealPower(frame.data(), power.data());
                    benchmark::DoNotOptimize(power[100]);
                }
            }
        });
    }
}

void CohereMelHour_Ratio(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (melSeconds && transformSeconds) {
        state.counters["front_end_s"] = *melSeconds;
        state.counters["transforms_s"] = *transformSeconds;
        state.counters["front_end_over_transforms"] = *melSeconds / *transformSeconds;
    }
}

}  // namespace

BENCHMARK(CohereMelHour_FrontEnd)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(CohereMelHour_BareTransforms)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(CohereMelHour_Ratio)->Iterations(1);
