// Mixing a one-hour call (microphone + system audio, as capture leaves them) into one AAC
// file, against the ffmpeg command line doing the same mix in the same run.
//
//   build/bench/bench/core/mirelo_core_bench --benchmark_filter=MixCall
//
// Both write 48 kHz stereo AAC at 128 kb/s with FFmpeg's AAC encoder, summing the tracks with
// no gain change. The second benchmark reports mirelo's time over the command line's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

#include "core/audio/AudioMixer.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using mirelo::AudioMixer;
using platform::foundation::Url;
using mirelo::testing::TempDir;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

constexpr int callSeconds = 60 * 60;

// The call's two capture files, made once per run: the microphone as 32-bit float mono CAF,
// the system audio as 16-bit stereo CAF, both 48 kHz, each a speech recording repeated for an
// hour.
struct Call {
    TempDir dir;
    Call() {
        const std::string repeats = std::to_string(callSeconds);  // more than enough; trimmed below
        AudioTools::run("sox " + AudioTools::quoted(AudioTools::speech("Front_Center.wav")) + " -e floating-point -b 32 " +
                        AudioTools::quoted(dir / "audio.caf") + " repeat " + repeats + " trim 0 " + std::to_string(callSeconds));
        AudioTools::run("sox " + AudioTools::quoted(AudioTools::speech("Front_Left.wav")) + " -c 2 -b 16 " +
                        AudioTools::quoted(dir / "system.caf") + " repeat " + repeats + " trim 0 " + std::to_string(callSeconds));
    }
};

Call& call() {
    static Call instance;
    return instance;
}

std::optional<double> mireloSeconds;

void MixCall_AudioMixer(benchmark::State& state) {
    Call& c = call();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = AudioMixer::mix({Url::fileURL(c.dir / "audio.caf"), Url::fileURL(c.dir / "system.caf")},
                                            Url::fileURL(c.dir / "call-mixed.m4a"), nullptr);
        mireloSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result) state.SkipWithError("mix failed");
    }
    state.counters["audio_s"] = AudioTools::probeDuration(c.dir / "call-mixed.m4a");
}

void MixCall_FfmpegCommandLine(benchmark::State& state) {
    Call& c = call();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        AudioTools::run("ffmpeg -v error -y -i " + AudioTools::quoted(c.dir / "audio.caf") + " -i " +
                        AudioTools::quoted(c.dir / "system.caf") +
                        " -filter_complex '[0:a][1:a]amix=inputs=2:duration=longest:normalize=0' -ac 2 -ar 48000 -c:a aac -b:a 128k " +
                        AudioTools::quoted(c.dir / "cli-mixed.m4a"));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["audio_s"] = AudioTools::probeDuration(c.dir / "cli-mixed.m4a");
    if (mireloSeconds) {
        state.counters["mirelo_s"] = *mireloSeconds;
        state.counters["cli_s"] = seconds;
        state.counters["mirelo_over_cli"] = *mireloSeconds / seconds;
    }
}

}  // namespace

BENCHMARK(MixCall_AudioMixer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(MixCall_FfmpegCommandLine)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
