// Ten minutes of speech through the file transcriber, against Debian's pocketsphinx_continuous
// recognising the same file in the same run.
//
//   build/bench/bench/engine/mirelo_engine_bench
//
// Both load Debian's US-English model and cut utterances at silence over blocks of 2,048
// samples. The second benchmark reports the transcriber's time over the command line's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "engine/stages/SpeechTranscriberEngine.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using mirelo::SpeechTranscriberEngine;
using mirelo::testing::TempDir;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

constexpr int speechSeconds = 10 * 60;

// A meeting's worth of espeak-ng sentences with one-second pauses, 16 kHz mono 16-bit, made
// once per run.
struct Speech {
    TempDir dir;
    Speech() {
        AudioTools::speakWithPauses(dir / "round.wav",
                                    {"good morning everyone and welcome to the weekly review",
                                     "the budget for the third quarter is on track",
                                     "we still need two more people for the support team",
                                     "let us meet again next tuesday at ten"},
                                    1.0, "en", 16000);
        AudioTools::run("sox " + AudioTools::quoted(dir / "round.wav") + " " + AudioTools::quoted(dir / "speech.wav") +
                        " pad 0 1 repeat " + std::to_string(speechSeconds) + " trim 0 " + std::to_string(speechSeconds));
    }
};

Speech& speech() {
    static Speech instance;
    return instance;
}

std::optional<double> engineSeconds;

void TenMinutes_SpeechTranscriberEngine(benchmark::State& state) {
    Speech& s = speech();
    size_t segments = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        segments = SpeechTranscriberEngine().transcribeSegments(s.dir / "speech.wav", "", {}).size();
        engineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["segments"] = static_cast<double>(segments);
}

void TenMinutes_PocketsphinxContinuous(benchmark::State& state) {
    Speech& s = speech();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        AudioTools::run("pocketsphinx_continuous -infile " + AudioTools::quoted(s.dir / "speech.wav") +
                        " -logfn /dev/null > " + AudioTools::quoted(s.dir / "cli.txt"));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (engineSeconds) {
        state.counters["engine_s"] = *engineSeconds;
        state.counters["cli_s"] = seconds;
        state.counters["engine_over_cli"] = *engineSeconds / seconds;
    }
}

}  // namespace

BENCHMARK(TenMinutes_SpeechTranscriberEngine)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(TenMinutes_PocketsphinxContinuous)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
