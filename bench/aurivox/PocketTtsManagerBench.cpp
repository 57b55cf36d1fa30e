// The PocketTTS engine's own cost, outside the model predictions, per second of speech: a text
// whose speech lasts five minutes spoken through the manager as one utterance, on the cache path
// (gpu placement) and on the stateful path (aneState). Goal: under 1 % of the audio's length,
// that is under 10 ms per second of audio.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter='PocketTtsManager'
//
// The stand-in models exchange arrays of the real engine's sizes (six layers of 512-position
// caches on the cache path, windowed half-precision states on the stateful one, 1,920 samples a
// frame), so every array the engine builds, copies and converts between them has its real size.
// The predictions' own time is what the models report having spent in their predictions
// (inputs and outputs converted at the model's boundary included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "aurivox/tts/pockettts/PocketTtsManager.h"
#include "aurivox/tts/pockettts/PocketTtsStreamTestPack.h"

namespace {

using aurivox::PocketTtsManager;
using aurivox::PocketTtsModelPlacement;
using aurivox::PocketTtsModelStore;

// Ten-word sentences: chunks of a few sentences each, every chunk well inside the cache.
std::string fiveMinuteText() {
    static const std::vector<std::string> sentences = {
        "The meeting opened with a short review of last week.",
        "Everyone agreed that the launch should move to spring.",
        "Marketing asked for two more weeks to finish the plan.",
        "The budget stays at four million dollars for the year.",
        "Engineering will hire three people before the next review.",
        "Support reported fewer tickets since the last release went out.",
    };
    std::string text;
    for (int i = 0; i < 66; ++i) {
        text += sentences[static_cast<std::size_t>(i) % sentences.size()];
        text += ' ';
    }
    return text;
}

std::chrono::nanoseconds predictionTime(PocketTtsModelStore& store, PocketTtsModelPlacement placement) {
    std::vector<PocketTtsModelStore::Model> models;
    if (placement == PocketTtsModelPlacement::aneState) {
        const auto state = store.stateModels();
        models = {state.prefill, state.generate, store.mimiDecoder()};
    } else {
        // The conditioning model serves both the step and the prefill calls.
        models = {store.condStep(), store.flowlmStep(), store.flowDecoder(), store.mimiDecoder()};
    }
    std::chrono::nanoseconds total{0};
    for (const auto& model : models) total += model->predictionStatistics().time;
    return total;
}

void PocketTtsManager_OverheadPerAudioSecond(benchmark::State& state) {
    const auto placement = state.range(0) == 1 ? PocketTtsModelPlacement::aneState : PocketTtsModelPlacement::gpu;
    aurivox::testing::PocketTtsStreamTestPack pack({.placement = placement, .textEmbeddingRows = 7});
    PocketTtsManager manager("alba", aurivox::PocketTtsLanguage::english, pack.temp.path() / "models",
                             aurivox::PocketTtsPrecision::fp16, placement);
    manager.initialize();
    const std::string text = fiveMinuteText();
    // Speech ends about 300 positions into the cache, whatever a chunk's length: chunks of a few
    // sentences speak 15 to 20 s each.
    const auto voice = placement == PocketTtsModelPlacement::aneState ? pack.stateVoiceEndingAt("", 20, 280)
                                                                       : pack.voiceEndingAt("", 20, 320);

    double overheadMs = 0;
    double audioSeconds = 0;
    for (auto _ : state) {
        const auto predictionsBefore = predictionTime(manager.modelStore(), placement);
        const auto start = std::chrono::steady_clock::now();
        const auto wav = manager.synthesize(text, voice);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        const auto predictions = predictionTime(manager.modelStore(), placement) - predictionsBefore;
        overheadMs = std::chrono::duration<double, std::milli>(elapsed - predictions).count();
        audioSeconds = static_cast<double>(wav.size() - 44) / 2.0 / 24'000.0;
        state.counters["predictions_ms"] = std::chrono::duration<double, std::milli>(predictions).count();
    }
    state.counters["audio_s"] = audioSeconds;
    state.counters["overhead_ms"] = overheadMs;
    state.counters["overhead_ms_per_audio_s"] = overheadMs / audioSeconds;
    state.counters["overhead_percent_of_audio"] = overheadMs / (audioSeconds * 1000) * 100;
}

}  // namespace

BENCHMARK(PocketTtsManager_OverheadPerAudioSecond)
    ->ArgName("stateful")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
