// One hour of tone-coded audio (a 0.4 s tone every 2 s) through AsrManager::transcribe on the
// recognizer's tone-coded v3 test models, with a pool of 1 and of 4 recognizers.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=TdtTranscribeHour
//
// With one recognizer every window run happens on the manager itself, so the time inside its
// window runs (preprocessor, encoder, and the greedy decode with its decoder and joint
// predictions) is summed in the same run; the counter "outside_share" is the rest (layout
// searches, reads, merging, seam-gap scans, timings, text) over the audio's length. The pool
// of 4 reports its wall time over the pool of 1's ("wall_vs_pool1"), best of three each.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/asr/TdtConfig.h"
#include "aurivox/asr/parakeet/AsrModels.h"
#include "ToneBlock.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using aurivox::AsrManager;
using aurivox::AsrModelVersion;

constexpr double hourSeconds = 3600;
constexpr int rounds = 3;

// A manager that sums the wall time of its own window runs.
class TimedManager : public AsrManager {
public:
    using AsrManager::AsrManager;

    InferenceResult runInference(const std::vector<float>& samples, std::optional<int> originalLength,
                                 std::optional<int> actualAudioFrames, InferenceLengthPolicy lengthPolicy,
                                 aurivox::TdtDecoderState& decoderState, int contextFrameAdjustment, bool isLastChunk,
                                 int globalFrameOffset, std::optional<aurivox::Language> language,
                                 std::optional<int> emitTokensAfterGlobalFrame,
                                 std::optional<int> initialTimeIndexOverride, std::stop_token stop) override {
        const auto start = std::chrono::steady_clock::now();
        InferenceResult result = AsrManager::runInference(
            samples, originalLength, actualAudioFrames, lengthPolicy, decoderState, contextFrameAdjustment, isLastChunk,
            globalFrameOffset, language, emitTokensAfterGlobalFrame, initialTimeIndexOverride, stop);
        inside += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return result;
    }

    std::atomic<double> inside{0};
};

struct HourOfTones {
    mirelo::testing::TempDir dir;
    std::vector<float> samples;
    aurivox::AsrModels models;
    std::size_t planted = 0;

    HourOfTones() {
        // Ten tones in 20 s, the block repeated to an hour.
        const std::vector<float> block = aurivox::bench::toneCodedBlock(dir.path());
        for (int r = 0; r < static_cast<int>(hourSeconds / 20); ++r) samples.insert(samples.end(), block.begin(), block.end());
        planted = 10 * static_cast<std::size_t>(hourSeconds / 20);
        models = aurivox::AsrModels::loadLocal(fs::path(AURIVOX_TDT_TEST_MODELS) / "sets" /
                                                   aurivox::folderName(AsrModelVersion::v3),
                                               AsrModelVersion::v3);
    }
};

HourOfTones& hour() {
    static HourOfTones instance;
    return instance;
}

aurivox::ASRConfig poolConfig(int pool) {
    return aurivox::ASRConfig(16000, aurivox::TdtConfig::defaultConfig(), 1024, pool);
}

double bestPool1 = 0;

void TdtTranscribeHourPool1(benchmark::State& state) {
    HourOfTones& audio = hour();
    double best = 0;
    double bestInside = 0;
    std::size_t tokens = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            TimedManager manager(poolConfig(1), audio.models, [](std::function<void()> task) { task(); });
            aurivox::TdtDecoderState decoderState(2);
            const auto start = std::chrono::steady_clock::now();
            const auto result = manager.transcribe(audio.samples, decoderState);
            const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            tokens = result.tokenTimings ? result.tokenTimings->size() : 0;
            if (best == 0 || total < best) {
                best = total;
                bestInside = manager.inside.load();
            }
        }
        state.SetIterationTime(best);
    }
    bestPool1 = best;
    state.counters["total_s"] = best;
    state.counters["models_s"] = bestInside;
    state.counters["outside_share"] = (best - bestInside) / hourSeconds;
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["planted"] = static_cast<double>(audio.planted);
}

void TdtTranscribeHourPool4(benchmark::State& state) {
    HourOfTones& audio = hour();
    double best = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            AsrManager manager(poolConfig(4), audio.models, [](std::function<void()> task) { task(); });
            aurivox::TdtDecoderState decoderState(2);
            const auto start = std::chrono::steady_clock::now();
            manager.transcribe(audio.samples, decoderState);
            const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (best == 0 || total < best) best = total;
        }
        state.SetIterationTime(best);
    }
    state.counters["total_s"] = best;
    if (bestPool1 > 0) state.counters["wall_vs_pool1"] = best / bestPool1;
}

}  // namespace

BENCHMARK(TdtTranscribeHourPool1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(TdtTranscribeHourPool4)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
