// The Supertonic-3 engine's own cost, outside the model predictions, per second of speech: a
// text whose speech lasts about a minute spoken through the manager with the stand-in models
// (the real engine's array sizes: 144 latent channels, a [1, 256, 128] text embedding, the
// 128-step Neural-Engine bucket, 3,072 samples per latent step), eight flow-matching steps per
// chunk. Goal: under 1 % of the audio's length, that is under 10 ms per second of audio.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter='Supertonic3Manager'
//
// The host's work is everything but the predictions: cleaning and chunking the text, the
// latent's noise, padding and cropping it for the bucket, building the input arrays and reading
// the outputs. The predictions' own time is what the models report having spent in them (inputs
// and outputs converted at the model's boundary included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "aurivox/tts/supertonic3/Supertonic3Manager.h"
#include "aurivox/tts/supertonic3/Supertonic3TestSupport.h"
#include "support/TempDir.h"

namespace {

using aurivox::Supertonic3Manager;

// Fifteen sentences of 60 to 70 characters: one chunk each.
std::string oneMinuteText() {
    static const std::vector<std::string> sentences = {
        "The meeting opened with a short review of the week that had passed.",
        "Everyone agreed that the product launch should move into the spring.",
        "Marketing asked for two more weeks to finish the plan for the season.",
        "The budget for the coming year stays at four million dollars in all.",
        "Engineering will hire three more people before the next big review.",
    };
    std::string text;
    for (int i = 0; i < 15; ++i) {
        text += sentences[static_cast<std::size_t>(i) % sentences.size()];
        text += ' ';
    }
    return text;
}

std::chrono::nanoseconds predictionTime(const aurivox::Supertonic3ModelStore& store) {
    std::chrono::nanoseconds total{0};
    for (const auto& model : store.loadedModels()) total += model->predictionStatistics().time;
    return total;
}

void Supertonic3Manager_OverheadPerAudioSecond(benchmark::State& state) {
    const aurivox::testing::OfflineHub offline;
    mirelo::testing::TempDir temp;
    aurivox::testing::placeWholeRepository(temp / "supertonic-3");
    Supertonic3Manager manager(temp.path());
    manager.initialize();
    const auto store = manager.modelStore();
    // 4.2 s predicted per chunk, 4 s once spoken at the default 1.05.
    const auto style = aurivox::testing::uniformStyle(4.2F);
    const std::string text = oneMinuteText();
    // The bucket model loads on first use; the measured runs find it loaded.
    manager.synthesize(text, "en", style);

    double overheadMs = 0;
    double audioSeconds = 0;
    std::size_t chunks = 0;
    for (auto _ : state) {
        const auto predictionsBefore = predictionTime(*store);
        const auto chunksBefore = store->durationPredictor()->predictionStatistics().count;
        const auto start = std::chrono::steady_clock::now();
        const auto speech = manager.synthesize(text, "en", style);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        const auto predictions = predictionTime(*store) - predictionsBefore;
        overheadMs = std::chrono::duration<double, std::milli>(elapsed - predictions).count();
        audioSeconds = static_cast<double>(speech.samples.size()) / 44'100.0;
        chunks = store->durationPredictor()->predictionStatistics().count - chunksBefore;
        state.counters["predictions_ms"] = std::chrono::duration<double, std::milli>(predictions).count();
    }
    state.counters["chunks"] = static_cast<double>(chunks);
    state.counters["audio_s"] = audioSeconds;
    state.counters["overhead_ms"] = overheadMs;
    state.counters["overhead_ms_per_audio_s"] = overheadMs / audioSeconds;
    state.counters["overhead_percent_of_audio"] = overheadMs / (audioSeconds * 1000) * 100;
}

}  // namespace

BENCHMARK(Supertonic3Manager_OverheadPerAudioSecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
