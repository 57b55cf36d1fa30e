// The TarnTTS synthesizer's own work outside its six predictions (the prompt's mel, the noise, the
// four updates, the conditions and the vocoder input), for the longest synthesis one call allows:
// 555 generated frames from a five-second prompt, 1024 decoder frames in all (goal: under 1 % of
// the audio's length, that is under 59 ms for its 5.9 s).
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter='TarnTts'
//
// The stand-in models have the real engine's fixed shapes ([1, 256] tokens, [1, 1024, 100] decoder
// arrays, the 555-frame vocoder), so every array the synthesizer fills and reads has its real size.
// The predictions' own time, conversions at the model boundary included, is what each model's
// predictionStatistics() counts; it is subtracted. Each measurement takes the best of three rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/tts/tarntts/TarnTtsGaussianNoise.h"
#include "aurivox/tts/tarntts/TarnTtsMelExtractor.h"
#include "aurivox/tts/tarntts/TarnTtsModelStore.h"
#include "aurivox/tts/tarntts/TarnTtsSynthesizer.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

namespace {

using aurivox::TarnTtsModelStore;

// The first five seconds of about nine seconds of espeak-ng speech at 24 kHz.
const std::vector<float>& fiveSecondPrompt() {
    static const std::vector<float> samples = [] {
        const mirelo::testing::TempDir dir;
        mirelo::testing::AudioTools::speak(
            dir / "prompt.wav",
            "Every morning the old lighthouse keeper climbed the winding stairs, polished the great brass lamp, and "
            "wrote the weather in his notebook before the fishing boats went out to sea.",
            "en", 24000);
        auto audio = aurivox::AudioConverter(24000.0).resampleAudioFile((dir / "prompt.wav").string());
        audio.resize(120000, 0.0F);
        return audio;
    }();
    return samples;
}

const std::shared_ptr<TarnTtsModelStore>& store() {
    static const auto loaded = [] {
        auto models = std::make_shared<TarnTtsModelStore>(std::filesystem::path(AURIVOX_TARNTTS_TEST_MODELS), "gpu");
        models->loadIfNeeded();
        return models;
    }();
    return loaded;
}

std::chrono::nanoseconds predictionTime() {
    return store()->textEncoder()->predictionStatistics().time + store()->fmDecoder()->predictionStatistics().time +
           store()->vocoder(555)->predictionStatistics().time;
}

void TarnTtsSynthesizer_HostWorkOfTheLongestSynthesis(benchmark::State& state) {
    const aurivox::TarnTtsSynthesizer synthesizer(aurivox::AppLogger("TarnTtsSynthesizer"), store());
    // 50 prompt and 50 text tokens over the prompt's 469 frames at this speed: 555 generated frames.
    std::vector<std::int64_t> promptIds(50);
    std::vector<std::int64_t> textIds(50);
    for (std::size_t i = 0; i < 50; ++i) {
        promptIds[i] = 10 + static_cast<std::int64_t>(i % 37);
        textIds[i] = 10 + static_cast<std::int64_t>((i * 7) % 37);
    }
    const auto speed = static_cast<float>(469 / 554.5);
    const auto& prompt = fiveSecondPrompt();
    synthesizer.synthesize(promptIds, textIds, prompt, speed, 42);  // warm: every model loaded and run once

    double bestHostMs = 1e300;
    double bestTotalMs = 0;
    double audioSeconds = 0;
    std::int64_t generated = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const auto predictionsBefore = predictionTime();
            const auto start = std::chrono::steady_clock::now();
            const auto result = synthesizer.synthesize(promptIds, textIds, prompt, speed, 42);
            const auto total = std::chrono::steady_clock::now() - start;
            const auto predictions = predictionTime() - predictionsBefore;
            const double hostMs = std::chrono::duration<double, std::milli>(total - predictions).count();
            if (hostMs < bestHostMs) {
                bestHostMs = hostMs;
                bestTotalMs = std::chrono::duration<double, std::milli>(total).count();
            }
            audioSeconds = static_cast<double>(result.samples.size()) / static_cast<double>(result.sampleRate);
            generated = result.generatedFrames;
        }
    }
    state.counters["generated_frames"] = static_cast<double>(generated);
    state.counters["audio_s"] = audioSeconds;
    state.counters["total_ms"] = bestTotalMs;
    state.counters["host_ms"] = bestHostMs;
    state.counters["host_percent_of_audio"] = bestHostMs / (audioSeconds * 1000) * 100;
}

// The two largest parts of that work on their own: the five-second prompt's mel and the noise of
// 1024 frames.
void TarnTtsMelExtractor_FiveSecondPrompt(benchmark::State& state) {
    const auto& prompt = fiveSecondPrompt();
    for (auto _ : state) {
        aurivox::TarnTtsMelExtractor extractor;
        benchmark::DoNotOptimize(extractor.extract(prompt));
    }
}

void TarnTtsGaussianNoise_ThousandFrames(benchmark::State& state) {
    std::vector<float> noise(1024 * 100);
    for (auto _ : state) {
        aurivox::TarnTtsGaussianNoise(42).fill(noise);
        benchmark::DoNotOptimize(noise.data());
    }
}

}  // namespace

BENCHMARK(TarnTtsSynthesizer_HostWorkOfTheLongestSynthesis)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(TarnTtsMelExtractor_FiveSecondPrompt)->Unit(benchmark::kMillisecond);
BENCHMARK(TarnTtsGaussianNoise_ThousandFrames)->Unit(benchmark::kMillisecond);
