// Converting one hour of 48 kHz stereo (16-bit WAV, a speech recording repeated) to mono
// 32-bit float at 16 kHz, against the sox command line doing the same in the same run.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=ConvertHour
//
// Both read the file, average the channels and resample with a very-high-quality linear-phase
// filter (AudioConverter: libsoxr at mastering quality; sox: `rate -v`); sox writes its float
// samples to /dev/null, AudioConverter returns them in memory. The second benchmark reports
// AudioConverter's time over the command line's.
#include <benchmark/benchmark.h>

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

std::optional<double> converterSeconds;

void ConvertHour_AudioConverter(benchmark::State& state) {
    HourOfStereo& h = hour();
    const aurivox::AudioConverter converter;
    std::size_t samples = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<float> out = converter.resampleAudioFile(platform::foundation::Url::fileURL(h.dir / "hour.wav"));
        converterSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        samples = out.size();
    }
    state.counters["audio_s"] = static_cast<double>(samples) / 16000;
}

void ConvertHour_SoxCommandLine(benchmark::State& state) {
    HourOfStereo& h = hour();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        AudioTools::run("sox -D " + AudioTools::quoted(h.dir / "hour.wav") +
                        " -t raw -e floating-point -b 32 /dev/null channels 1 rate -v 16000");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (converterSeconds) {
        state.counters["converter_s"] = *converterSeconds;
        state.counters["sox_s"] = seconds;
        state.counters["converter_over_sox"] = *converterSeconds / seconds;
    }
}

}  // namespace

BENCHMARK(ConvertHour_AudioConverter)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(ConvertHour_SoxCommandLine)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
