// One hour of mostly quiet audio with bursts of espeak-ng speech (a 30 s block: one phrase,
// made louder so that the tone-coded encoder lights its channels, then silence, repeated)
// through the multilingual streaming recognizer's process() a second at a time, decoded by the
// speculative blank decode (batched joint, 8 frames a window) and, in the same run, by the
// per-frame loops (AURIVOX_ENABLE_SMART_SPECULATIVE=0), on the tone-coded multilingual set the
// tests use with its projecting encoder, projected-frame model and batched joint.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=MultilingualSpeculativeHour
//
// Counters: "speculative_s" and "per_frame_s" the decoders' own time (the recognizer's decNanos),
// "ratio" their quotient, "identical" 1 when both gave the same tokens at the same times,
// "windows" and "all_blank" the speculative windows. Goal: ratio at most 0.5, identical 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace AudioTools = mirelo::testing::AudioTools;

constexpr double hourSeconds = 3600;
constexpr double blockSeconds = 30;
constexpr std::size_t samplesPerCall = 16000;

struct QuietHour {
    mirelo::testing::TempDir dir;
    std::vector<float> samples;
    fs::path models;

    QuietHour() {
        const fs::path file = dir.path() / "burst.wav";
        AudioTools::speakWithPauses(file, {"one two three four five"}, 0.5);
        std::vector<float> block = AudioTools::decodeFirstChannel(file, 16000);
        for (float& sample : block) sample *= 40.0f;
        block.resize(static_cast<std::size_t>(blockSeconds * 16000), 0.0f);
        for (int r = 0; r < static_cast<int>(hourSeconds / blockSeconds); ++r)
            samples.insert(samples.end(), block.begin(), block.end());

        // The set with the projecting encoder, the projected-frame model and the batched joint.
        const fs::path root = fs::path(AURIVOX_STREAMING_TEST_MODELS) / "multilingual";
        models = dir.path() / "models";
        fs::copy(root / "latin_1120ms", models, fs::copy_options::recursive);
        fs::remove_all(models / "encoder.mlmodelc");
        const fs::path variants = root / "variants";
        fs::copy(variants / "encoder_proj.mlmodelc", models / "encoder.mlmodelc", fs::copy_options::recursive);
        for (const std::string name : {"decoder_joint_noencproj", "joint_noencproj_batched"})
            fs::copy(variants / (name + (name == "joint_noencproj_batched" ? "_tone8" : "") + ".mlmodelc"),
                     models / (name + ".mlmodelc"), fs::copy_options::recursive);
    }
};

QuietHour& hour() {
    static QuietHour instance;
    return instance;
}

struct Run {
    std::vector<aurivox::TokenTiming> timings;
    double decodeSeconds = 0;
    std::int64_t windows = 0, allBlank = 0;
};

Run decodeHour(bool speculative) {
    if (speculative) unsetenv("AURIVOX_ENABLE_SMART_SPECULATIVE");
    else setenv("AURIVOX_ENABLE_SMART_SPECULATIVE", "0", 1);
    QuietHour& audio = hour();
    aurivox::StreamingNemotronMultilingualAsrManager recognizer;
    recognizer.loadModels(audio.models);
    for (std::size_t at = 0; at < audio.samples.size(); at += samplesPerCall)
        recognizer.process(std::span<const float>(audio.samples).subspan(at, std::min(samplesPerCall, audio.samples.size() - at)));
    Run run;
    run.timings = recognizer.finishWithTokenTimings().second;
    run.decodeSeconds = static_cast<double>(recognizer.decNanos()) / 1e9;
    run.windows = recognizer.speculativeWindowsTotal();
    run.allBlank = recognizer.speculativeWindowsAllBlank();
    unsetenv("AURIVOX_ENABLE_SMART_SPECULATIVE");
    return run;
}

bool sameTokens(const std::vector<aurivox::TokenTiming>& a, const std::vector<aurivox::TokenTiming>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].tokenId != b[i].tokenId || a[i].startTime != b[i].startTime) return false;
    return true;
}

void MultilingualSpeculativeHour(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const Run fast = decodeHour(true);
        const Run slow = decodeHour(false);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["speculative_s"] = fast.decodeSeconds;
        state.counters["per_frame_s"] = slow.decodeSeconds;
        state.counters["ratio"] = fast.decodeSeconds / slow.decodeSeconds;
        state.counters["identical"] = sameTokens(fast.timings, slow.timings) ? 1 : 0;
        state.counters["tokens"] = static_cast<double>(fast.timings.size());
        state.counters["windows"] = static_cast<double>(fast.windows);
        state.counters["all_blank"] = static_cast<double>(fast.allBlank);
    }
}

}  // namespace

BENCHMARK(MultilingualSpeculativeHour)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
