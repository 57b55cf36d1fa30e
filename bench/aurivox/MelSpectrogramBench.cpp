// The log-mel spectrogram of one hour of 16 kHz audio with the common parameter set (512-point
// transform, hop 160, window 400, 128 bands, pre-emphasis 0.97, centred), against the bare
// FFTW transforms the same frames need: the limit, since everything else is vector work.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=MelHour
//
// The limit copies each 512-sample frame into FFTW's aligned input and runs the real-input
// plan the front end uses (estimated, single precision); a second limit runs the complex
// 512-point transform of each frame, as a transform of split complex data would. Each is run
// three times: the first mel call also pays for mapping its 184 MB result into memory (on a
// virtual machine a large part of the whole), the best of three shows the computation. For
// that the later calls must get the memory the earlier one freed, so the heap keeps such
// blocks here (the C library would otherwise map every block this large afresh and return it
// on release, and each call would pay for the mapping again). Times are the calling thread's
// processor time, which a busy machine disturbs far less than the wall clock. The last
// benchmark reports the ratios against the best transform time (goal: "mel_over_real_fft" at
// most 2).
#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <malloc.h>
#include <time.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <optional>
#include <random>

#include "aurivox/shared/AudioMelSpectrogram.h"

namespace {

constexpr std::size_t hourSamples = 16000u * 60 * 60;

const std::vector<float>& hourOfAudio() {
    static const std::vector<float> audio = [] {
        std::vector<float> a(hourSamples);
        std::mt19937 generator(3);
        std::normal_distribution<float> noise(0, 0.01f);
        for (std::size_t i = 0; i < a.size(); ++i)
            a[i] = 0.3f * std::sin(0.07f * static_cast<float>(i % 100000)) + noise(generator);
        return a;
    }();
    return audio;
}

std::optional<double> melFirstSeconds, melSeconds, realLimitSeconds, complexLimitSeconds;
constexpr int rounds = 3;

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void MelHour_AudioMelSpectrogram(benchmark::State& state) {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const auto& audio = hourOfAudio();
    aurivox::AudioMelSpectrogram mel(16000, 128, 512, 160, 400, aurivox::AudioMelSpectrogram::defaultPreemph, 1, 5.9604645e-8f,
                                     aurivox::AudioMelSpectrogram::LogFloorMode::additive, false);
    int frames = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const double start = threadSeconds();
            const auto result = mel.computeFlatTransposed(audio, 0);
            const double seconds = threadSeconds() - start;
            if (round == 0) melFirstSeconds = seconds;
            melSeconds = std::min(melSeconds.value_or(seconds), seconds);
            frames = result.melLength;
            benchmark::DoNotOptimize(result.mel.data());
        }
    }
    // The C library's defaults again for the benchmarks after this one.
    mallopt(M_MMAP_MAX, 65536);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    state.counters["frames"] = frames;
}

// One transform per frame of the centred audio, frames hop 160 apart; the best of three runs.
template <typename Transform>
double transformEveryFrame(Transform&& transform) {
    const auto& audio = hourOfAudio();
    std::vector<float> padded(audio.size() + 512, 0.0f);
    std::memcpy(padded.data() + 256, audio.data(), audio.size() * sizeof(float));
    const std::size_t frames = (audio.size() + 512 - 400) / 160 + 1;
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        const double start = threadSeconds();
        for (std::size_t t = 0; t < frames; ++t) transform(padded.data() + std::min(t * 160, padded.size() - 512));
        const double seconds = threadSeconds() - start;
        best = round == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

void MelHour_BareRealTransforms(benchmark::State& state) {
    float* in = fftwf_alloc_real(512);
    fftwf_complex* out = fftwf_alloc_complex(257);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(512, in, out, FFTW_ESTIMATE);
    for (auto _ : state) {
        realLimitSeconds = transformEveryFrame([&](const float* frame) {
            std::memcpy(in, frame, 512 * sizeof(float));
            fftwf_execute(plan);
            benchmark::DoNotOptimize(out[100][0]);
        });
    }
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

void MelHour_BareComplexTransforms(benchmark::State& state) {
    fftwf_complex* in = fftwf_alloc_complex(512);
    fftwf_complex* out = fftwf_alloc_complex(512);
    fftwf_plan plan = fftwf_plan_dft_1d(512, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    for (auto _ : state) {
        complexLimitSeconds = transformEveryFrame([&](const float* frame) {
            for (int k = 0; k < 512; ++k) {
                in[k][0] = frame[k];
                in[k][1] = 0;
            }
            fftwf_execute(plan);
            benchmark::DoNotOptimize(out[100][0]);
        });
    }
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

void MelHour_Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (melFirstSeconds && melSeconds && realLimitSeconds && complexLimitSeconds) {
        state.counters["mel_first_s"] = *melFirstSeconds;
        state.counters["mel_first_over_real_fft"] = *melFirstSeconds / *realLimitSeconds;
        state.counters["mel_s"] = *melSeconds;
        state.counters["real_fft_s"] = *realLimitSeconds;
        state.counters["complex_fft_s"] = *complexLimitSeconds;
        state.counters["mel_over_real_fft"] = *melSeconds / *realLimitSeconds;
        state.counters["mel_over_complex_fft"] = *melSeconds / *complexLimitSeconds;
    }
}

}  // namespace

BENCHMARK(MelHour_AudioMelSpectrogram)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(MelHour_BareRealTransforms)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(MelHour_BareComplexTransforms)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(MelHour_Ratios)->Iterations(1);
