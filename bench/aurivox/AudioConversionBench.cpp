// Converting one hour of 48 kHz stereo (16-bit WAV, a speech recording repeated) to mono
// 32-bit float at 16 kHz, against the sox command line doing the same in the same run.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=ConvertHour
//
// Both read the file, average the channels and resample with a very-high-quality linear-phase
// filter (AudioConverter: libsoxr at mastering quality; sox: `rate -v`); sox writes its float
// samples to /dev/null, AudioConverter returns them in memory. Each runs three times, taking
// turns (the first run after making the file also competes with its write-back), and the best
// time counts. The second benchmark reports AudioConverter's time over the command line's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "aurivox/shared/AudioConverter.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using mirelo::testing::TempDir;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

constexpr int hourSeconds = 60 * 60;

struct HourOfStereo {
    TempDir dir;
    HourOfStereo() {
        AudioTools::run("sox " + AudioTools::quoted(AudioTools::speech("Front_Center.wav")) + " -r 48000 -c 2 -b 16 " +
                        AudioTools::quoted(dir / "hour.wav") + " repeat " + std::to_string(hourSeconds) + " trim 0 " +
                        std::to_string(hourSeconds));
    }
};

HourOfStereo& hour() {
    static HourOfStereo instance;
    return instance;
}

constexpr int rounds = 3;

double convertOnce(const HourOfStereo& h, std::size_t& samples) {
    const aurivox::AudioConverter converter;
    const auto start = std::chrono::steady_clock::now();
    const std::vector<float> out = converter.resampleAudioFile(platform::foundation::Url::fileURL(h.dir / "hour.wav"));
    samples = out.size();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double soxOnce(const HourOfStereo& h) {
    const auto start = std::chrono::steady_clock::now();
    AudioTools::run("sox -D " + AudioTools::quoted(h.dir / "hour.wav") +
                    " -t raw -e floating-point -b 32 /dev/null channels 1 rate -v 16000");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::optional<double> converterBest, soxBest;
std::size_t convertedSamples = 0;

void ConvertHour_AudioConverter(benchmark::State& state) {
    HourOfStereo& h = hour();
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const double a = convertOnce(h, convertedSamples);
            const double b = soxOnce(h);
            converterBest = std::min(converterBest.value_or(a), a);
            soxBest = std::min(soxBest.value_or(b), b);
        }
    }
    state.counters["audio_s"] = static_cast<double>(convertedSamples) / 16000;
    state.counters["converter_best_s"] = *converterBest;
}

void ConvertHour_SoxCommandLine(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (converterBest && soxBest) {
        state.counters["converter_s"] = *converterBest;
        state.counters["sox_s"] = *soxBest;
        state.counters["converter_over_sox"] = *converterBest / *soxBest;
    }
}

}  // namespace

BENCHMARK(ConvertHour_AudioConverter)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(ConvertHour_SoxCommandLine)->Iterations(1);
