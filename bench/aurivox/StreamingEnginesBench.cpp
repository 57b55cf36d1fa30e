// One hour of tone-coded audio (a 0.32 s tone every 2 s) through the end-of-utterance engine
// at 160 ms and the English Nemotron recognizer at 560 ms, on the tone-coded streaming bundles
// the tests use, fed as a live stream: one-second buffers, each followed by
// processBufferedAudio(), then finish().
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=StreamingHour
//
// The engines sum their own time inside model predictions and inside the log-mel front end
// (stageTimings()); the counter "outside_share" is everything else (buffering, arrays, frame
// copies, decoding steps, arg-max, timings, text) over the audio's length. Goal: below 0.001.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/streaming/eou/StreamingEouAsrManager.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronAsrManager.h"
#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace AudioTools = mirelo::testing::AudioTools;

constexpr double hourSeconds = 3600;
constexpr int bufferSamples = 16000;

struct HourOfTones {
    mirelo::testing::TempDir dir;
    std::vector<float> samples;
    std::size_t planted = 0;

    HourOfTones() {
        // The Core ML stand-in makes its cache tensors afresh for every prediction, megabytes
        // each; where new pages are dear (virtual machines) their faults outweigh the models'
        // arithmetic. Freed memory stays in the heap here, so the model time is the models'.
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        // Ten tones of the streaming bundles (ids 100 ... 600, a sine of 10·id Hz) in 20 s, the
        // block repeated to an hour.
        std::string command = "sox -n -r 16000 -c 1 -e floating-point -b 32 " + AudioTools::quoted(dir / "block.wav");
        for (int i = 0; i < 10; ++i) {
            const int token = 100 + 50 * ((i * 3) % 11);
            command += std::string(i == 0 ? "" : " :") + " synth 0.32 sine " + std::to_string(token * 10) +
                       " vol 0.5 : synth 1.68 sine 1000 vol 0";
        }
        AudioTools::run(command);
        const std::vector<float> block = AudioTools::decodeFirstChannel(dir / "block.wav", 16000);
        for (int r = 0; r < static_cast<int>(hourSeconds / 20); ++r) samples.insert(samples.end(), block.begin(), block.end());
        planted = 10 * static_cast<std::size_t>(hourSeconds / 20);
    }
};

HourOfTones& hour() {
    static HourOfTones instance;
    return instance;
}

fs::path bundles(const std::string& path) { return fs::path(AURIVOX_STREAMING_TEST_MODELS) / path; }

platform::avfoundation::AVAudioPCMBuffer buffer(const std::vector<float>& samples, std::size_t from) {
    using namespace platform::avfoundation;
    const std::size_t count = std::min<std::size_t>(bufferSamples, samples.size() - from);
    auto made = AVAudioPCMBuffer::make(*AVAudioFormat::standard(16000, 1), bufferSamples);
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(from), count, made->floatChannelData()[0]);
    made->setFrameLength(static_cast<AVAudioFrameCount>(count));
    return *made;
}

// Streams the hour through the engine and reports the time outside the models and front end.
template <typename Engine>
void streamHour(benchmark::State& state, Engine& engine) {
    HourOfTones& audio = hour();
    std::size_t tokens = 0;
    for (auto _ : state) {
        const auto before = engine.stageTimings();
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at < audio.samples.size(); at += bufferSamples) {
            engine.appendAudio(buffer(audio.samples, at));
            engine.processBufferedAudio();
        }
        const std::string text = engine.finish();
        const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto after = engine.stageTimings();
        const double models = after.modelSeconds - before.modelSeconds;
        const double frontEnd = after.frontEndSeconds - before.frontEndSeconds;
        tokens = static_cast<std::size_t>(std::count(text.begin(), text.end(), 't'));
        state.SetIterationTime(total);
        state.counters["total_s"] = total;
        state.counters["models_s"] = models;
        state.counters["front_end_s"] = frontEnd;
        state.counters["outside_s"] = total - models - frontEnd;
        state.counters["outside_share"] = (total - models - frontEnd) / hourSeconds;
    }
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["planted"] = static_cast<double>(audio.planted);
}

void StreamingHourEou160(benchmark::State& state) {
    static const platform::foundation::FixedEnvironment environment;
    aurivox::StreamingEouAsrManager engine({}, aurivox::StreamingChunkSize::ms160, 1280, false, environment);
    engine.loadModels(bundles("eou/160ms"));
    hour();
    streamHour(state, engine);
}

void StreamingHourNemotron560(benchmark::State& state) {
    aurivox::StreamingNemotronAsrManager engine;
    engine.loadModels(bundles("nemotron/nemotron_coreml_560ms"));
    hour();
    streamHour(state, engine);
}

}  // namespace

BENCHMARK(StreamingHourEou160)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(StreamingHourNemotron560)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
