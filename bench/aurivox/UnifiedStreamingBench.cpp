// One hour of tone-coded audio (a 0.16 s tone every 2 s) through the streaming Parakeet Unified
// recognizer at 320 ms, on the tone-coded unified bundles the tests use, fed as a live stream:
// one-second buffers, each followed by processBufferedAudio(), then finish(). In the same run the
// bare AudioMelSpectrogram computes the same windows (the same spans, padded the same way) alone.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=UnifiedStreamingHour
//
// The recognizer sums its own time inside model predictions (stageTimings()); "rest_s" is
// everything else (the front end with its normalisation, window copies, decoding steps, timings,
// text, trimming). Goal: "rest_over_bare_front_end" at most 1.3.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/unified/StreamingUnifiedAsrManager.h"
#include "aurivox/asr/parakeet/unified/UnifiedStreamingWindower.h"
#include "aurivox/asr/unified/UnifiedToneAudio.h"
#include "aurivox/shared/AudioMelSpectrogram.h"
#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"

namespace {

constexpr double hourSeconds = 3600;
constexpr std::size_t bufferSamples = 16000;

const std::vector<float>& hourOfTones() {
    static const std::vector<float> samples = [] {
        // Ten tones of the unified bundles in 20 s, the block repeated to an hour.
        std::vector<aurivox::testing::UnifiedTone> block;
        for (int i = 0; i < 10; ++i) block.push_back({100 + 50 * ((i * 3) % 11), 0.16}), block.push_back({0, 1.84});
        const std::vector<float> piece = aurivox::testing::unifiedToneAudio(block);
        std::vector<float> all;
        all.reserve(piece.size() * static_cast<std::size_t>(hourSeconds / 20));
        for (int r = 0; r < static_cast<int>(hourSeconds / 20); ++r) all.insert(all.end(), piece.begin(), piece.end());
        return all;
    }();
    return samples;
}

platform::avfoundation::AVAudioPCMBuffer buffer(const std::vector<float>& samples, std::size_t from) {
    using namespace platform::avfoundation;
    const std::size_t count = std::min(bufferSamples, samples.size() - from);
    auto made = AVAudioPCMBuffer::make(*AVAudioFormat::standard(16000, 1), static_cast<AVAudioFrameCount>(bufferSamples));
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(from), count, made->floatChannelData()[0]);
    made->setFrameLength(static_cast<AVAudioFrameCount>(count));
    return *made;
}

// The windows' mel features by the bare engine: each planned span, zero-padded to the window.
double bareFrontEndSeconds(const aurivox::UnifiedConfig& config, const std::vector<float>& samples) {
    const auto windowSamples = static_cast<std::size_t>(config.windowSamples());
    std::vector<float> padded(samples);
    padded.resize(samples.size() + windowSamples, 0.0f);
    std::vector<float> window(windowSamples, 0.0f);
    aurivox::AudioMelSpectrogram mel(16000, static_cast<int>(config.melFeatures), 512, 160, 400, 0.97f, 1,
                                     5.960464477539063e-08f, aurivox::AudioMelSpectrogram::LogFloorMode::additive,
                                     false);
    const int frames = static_cast<int>(config.windowSamples() / 160 + 1);
    aurivox::UnifiedStreamingWindower windower(config);
    const auto start = std::chrono::steady_clock::now();
    while (const auto plan = windower.nextWindow(static_cast<std::int64_t>(samples.size()), true)) {
        std::fill(window.begin(), window.end(), 0.0f);
        std::copy(samples.begin() + plan->startSample, samples.begin() + plan->endSample, window.begin());
        benchmark::DoNotOptimize(
            mel.computeFlatTransposed(window, 0.0f, aurivox::AudioMelSpectrogram::PaddingMode::center, frames));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void UnifiedStreamingHour320(benchmark::State& state) {
    // The Core ML stand-in makes its tensors afresh for every prediction; freed memory stays in
    // the heap so page faults do not count as the recognizer's work.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const auto config = aurivox::UnifiedConfig::latency320ms();
    aurivox::StreamingUnifiedAsrManager engine(std::nullopt, config, aurivox::UnifiedEncoderPrecision::int8);
    engine.loadModels(std::filesystem::path(AURIVOX_UNIFIED_TEST_MODELS) / "set");
    const auto& audio = hourOfTones();
    std::size_t tokens = 0;
    for (auto _ : state) {
        engine.reset();
        const auto before = engine.stageTimings();
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at < audio.size(); at += bufferSamples) {
            engine.appendAudio(buffer(audio, at));
            engine.processBufferedAudio();
        }
        const std::string text = engine.finish();
        const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double models = engine.stageTimings().modelSeconds - before.modelSeconds;
        const double bare = bareFrontEndSeconds(config, audio);
        tokens = static_cast<std::size_t>(std::count(text.begin(), text.end(), 't'));
        state.SetIterationTime(total);
        state.counters["total_s"] = total;
        state.counters["models_s"] = models;
        state.counters["rest_s"] = total - models;
        state.counters["bare_front_end_s"] = bare;
        state.counters["rest_over_bare_front_end"] = (total - models) / bare;
    }
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["planted"] = 10 * hourSeconds / 20;
}

}  // namespace

BENCHMARK(UnifiedStreamingHour320)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
