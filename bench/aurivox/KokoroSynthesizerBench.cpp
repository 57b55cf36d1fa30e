// The Kokoro synthesizer's own cost, outside the seven predictions, per second of 24 kHz audio,
// for 50, 200 and 510 phonemes (goal: under 0.5 % of the audio's length, that is under 5 ms per
// second of audio).
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter='KokoroSynthesizer'
//
// The stand-in stages give two frames of 600 samples per token and exchange arrays as wide as the
// real engine's ("d" and "en" of 640 channels, "t_en" and "asr" of 512): every array the
// synthesizer builds, copies and converts between them has the sizes it has in real use.
// Each measurement takes the best of three rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "aurivox/tts/zezidudod/pipeline/ZeziduDodSynthesizer.h"
#include "platform/coreml/MLModel.h"

namespace {

using aurivox::ZeziduDodStage;
using platform::coreml::MLModel;

const std::map<ZeziduDodStage::Case, std::shared_ptr<MLModel>>& stages() {
    static const auto loaded = [] {
        std::map<ZeziduDodStage::Case, std::shared_ptr<MLModel>> models;
        const auto folder = std::filesystem::path(AURIVOX_KOKORO_TEST_MODELS) / "wide";
        for (ZeziduDodStage stage : ZeziduDodStage::allCases()) {
            models[stage] = MLModel::load(folder / std::string(stage.bundleName()));
        }
        return models;
    }();
    return loaded;
}

void KokoroSynthesizer_OverheadPerAudioSecond(benchmark::State& state) {
    const auto phonemes = static_cast<std::size_t>(state.range(0));
    std::vector<std::int32_t> ids(phonemes + 2, 10);  // one frame each: well under the cap
    ids.front() = ids.back() = 0;
    const std::vector<float> styleS(128, 0.1f);
    const std::vector<float> styleTimbre(128, 0.5f);
    const aurivox::ZeziduDodSynthesizer::ModelLookup lookup = [](ZeziduDodStage stage) {
        return stages().at(stage);
    };
    lookup(ZeziduDodStage::albert);
    double best = 1e300;
    double audioSeconds = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const auto start = std::chrono::steady_clock::now();
            const auto result = aurivox::ZeziduDodSynthesizer::synthesize(ids, styleS, styleTimbre, 1.0f, lookup);
            const double totalMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            best = std::min(best, totalMs - result.timings.totalMs());
            audioSeconds = result.durationSeconds();
        }
    }
    state.counters["audio_s"] = audioSeconds;
    state.counters["overhead_ms"] = best;
    state.counters["overhead_ms_per_audio_s"] = best / audioSeconds;
    state.counters["overhead_percent_of_audio"] = best / (audioSeconds * 1000) * 100;
}

}  // namespace

BENCHMARK(KokoroSynthesizer_OverheadPerAudioSecond)
    ->Arg(50)
    ->Arg(200)
    ->Arg(510)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
