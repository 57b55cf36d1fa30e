// One hour of tone-coded audio through the sliding-window recognizer (the presets' 2 + 11 + 2 s
// windows) on the recognizer's tone-coded v3 test set, fed as a live source: a producer thread
// streams 4,096-frame 48 kHz buffers (kept at most a minute ahead of the recognizer, so the queue
// stays small), then finish() flushes the rest.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=SlidingWindowStreamingHour
//
// The recognizer sums its time inside the transducer's window decodes (transducerSeconds());
// "rest_s" is everything else: conversion to 16 kHz, the sample buffer and its trims, window
// copies, decoder-state copies, texts, timings and updates. Goal: "rest_over_audio" below 0.001
// (0.1 % of the audio's length).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ToneBlock.h"
#include "aurivox/asr/parakeet/AsrModels.h"
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrManager.h"
#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr double hourSeconds = 3600;
constexpr std::size_t bufferFrames = 4096;
constexpr std::int64_t aheadLimit = 60 * 16000;

// The 20 s block at 48 kHz, each sample interpolated linearly between its 16 kHz neighbours.
std::vector<float> blockAt48k(const std::vector<float>& block) {
    std::vector<float> out(block.size() * 3);
    for (std::size_t i = 0; i < block.size(); ++i) {
        const float next = i + 1 < block.size() ? block[i + 1] : 0.0f;
        for (int k = 0; k < 3; ++k) out[i * 3 + k] = block[i] + (next - block[i]) * static_cast<float>(k) / 3.0f;
    }
    return out;
}

void SlidingWindowStreamingHour(benchmark::State& state) {
    using namespace platform::avfoundation;
    mirelo::testing::TempDir dir;
    const std::vector<float> block = blockAt48k(aurivox::bench::toneCodedBlock(dir.path()));
    const auto models = aurivox::AsrModels::loadLocal(fs::path(AURIVOX_TDT_TEST_MODELS) / "sets" /
                                                          aurivox::folderName(aurivox::AsrModelVersion::v3),
                                                      aurivox::AsrModelVersion::v3);
    const auto format = *AVAudioFormat::standard(48000, 1);
    const std::size_t total = static_cast<std::size_t>(hourSeconds * 48000);
    std::size_t characters = 0;
    for (auto _ : state) {
        auto recognizer = aurivox::SlidingWindowAsrManager::make(aurivox::SlidingWindowAsrConfig::defaultConfig());
        recognizer->loadModels(models);
        recognizer->startStreaming(aurivox::AudioSource::microphone);
        const auto start = std::chrono::steady_clock::now();
        std::thread producer([&] {
            auto buffer = *AVAudioPCMBuffer::make(format, static_cast<AVAudioFrameCount>(bufferFrames));
            std::int64_t sent = 0;
            for (std::size_t at = 0; at < total; at += bufferFrames) {
                const std::size_t count = std::min(bufferFrames, total - at);
                float* samples = buffer.floatChannelData()[0];
                for (std::size_t i = 0; i < count; ++i) samples[i] = block[(at + i) % block.size()];
                buffer.setFrameLength(static_cast<AVAudioFrameCount>(count));
                recognizer->streamAudio(buffer);
                sent += static_cast<std::int64_t>(count) / 3;
                while (sent - recognizer->receivedSampleCount() > aheadLimit) std::this_thread::yield();
            }
        });
        producer.join();
        const std::string text = recognizer->finish();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double transducer = recognizer->transducerSeconds();
        characters = text.size();
        state.SetIterationTime(elapsed);
        state.counters["total_s"] = elapsed;
        state.counters["transducer_s"] = transducer;
        state.counters["rest_s"] = elapsed - transducer;
        state.counters["rest_over_audio"] = (elapsed - transducer) / hourSeconds;
    }
    state.counters["characters"] = static_cast<double>(characters);
}

}  // namespace

BENCHMARK(SlidingWindowStreamingHour)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
