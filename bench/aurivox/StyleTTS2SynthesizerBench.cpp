// The StyleTTS 2 engine's own work on the host, per second of 24 kHz audio, for a ten-second
// utterance (100 tokens of 8 frames) in the voice of a five-second reference: the reference mel,
// the diffusion noise, the multi-arrays in and out of the stages, the durations, the alignment
// and its two products, the decoder shift and the trim. The eight predictions are left out,
// measured by the models themselves (goal: under 1 % of the audio's length, 10 ms per second).
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter='StyleTTS2'
//
// The stand-in stages exchange arrays as wide as the real engine's ("t_en" and "asr" of 512
// channels, "d" and "en" of 640), so the products and copies have their real sizes. Each
// measurement takes the best of three rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "aurivox/tts/styletts2/StyleTTS2Constants.h"
#include "aurivox/tts/styletts2/pipeline/StyleTTS2ModelStore.h"
#include "aurivox/tts/styletts2/pipeline/preprocess/StyleTTS2MelExtractor.h"
#include "aurivox/tts/styletts2/pipeline/synthesize/StyleTTS2Synthesizer.h"

namespace {

using aurivox::StyleTTS2Constants;
using aurivox::StyleTTS2ModelStore;
using Clock = std::chrono::steady_clock;

std::chrono::nanoseconds predictionTime(const std::vector<StyleTTS2ModelStore::Model>& models) {
    std::chrono::nanoseconds total{0};
    for (const auto& model : models) total += model->predictionStatistics().time;
    return total;
}

void StyleTTS2Synthesizer_HostWorkPerAudioSecond(benchmark::State& state) {
    using K = StyleTTS2Constants;
    auto store = std::make_shared<StyleTTS2ModelStore>(std::filesystem::path(AURIVOX_STYLETTS2_TEST_MODELS) / "wide",
                                                       platform::coreml::MLComputeUnits::all);
    store->loadIfNeeded();
    const std::vector<std::int32_t> ids(100, 8);
    const std::vector<StyleTTS2ModelStore::Model> models = {
        store->textEncoder(),       store->bertModel(100),        store->refEncoder(),
        store->samplerModel(100),   store->durationPredictor(),   store->fusedF0nHarSource(),
        store->decoderPre(),        store->decoderUpsample()};
    std::vector<float> reference(5 * K::sampleRate);
    for (std::size_t i = 0; i < reference.size(); ++i) {
        reference[i] = 0.3f * std::sin(2.0f * 3.14159265f * 220.0f * static_cast<float>(i) / K::sampleRate);
    }
    aurivox::StyleTTS2MelExtractor extractor(K::melNFFT, K::melWinLength, K::melHopLength, K::melNMels,
                                            K::melFilterSampleRate, K::melLogMean, K::melLogStd, K::melLogEpsilon);
    aurivox::StyleTTS2Synthesizer synthesizer(store);

    double best = 1e300;
    double audioSeconds = 0;
    double melMs = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const auto predictionsBefore = predictionTime(models);
            const auto start = Clock::now();
            const auto mel = extractor.compute(reference);
            const auto melDone = Clock::now();
            const auto samples = synthesizer.synthesize(ids, mel.mel, mel.frames, K::defaultAlpha, K::defaultBeta, 1);
            const auto total = Clock::now() - start;
            const auto predictions = predictionTime(models) - predictionsBefore;
            const double hostMs = std::chrono::duration<double, std::milli>(total - predictions).count();
            if (hostMs < best) {
                best = hostMs;
                melMs = std::chrono::duration<double, std::milli>(melDone - start).count();
            }
            audioSeconds = static_cast<double>(samples.size()) / K::sampleRate;
        }
    }
    state.counters["audio_s"] = audioSeconds;
    state.counters["host_ms"] = best;
    state.counters["mel_ms"] = melMs;
    state.counters["host_ms_per_audio_s"] = best / audioSeconds;
    state.counters["host_percent_of_audio"] = best / (audioSeconds * 1000) * 100;
}

}  // namespace

BENCHMARK(StyleTTS2Synthesizer_HostWorkPerAudioSecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
