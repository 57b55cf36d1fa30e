// One hour of espeak-ng speech with pauses (a 20 s block of two phrases, made louder so that the
// tone-coded encoder lights its channels, repeated) through the multilingual streaming
// recognizer's process() in one-second pieces, on the tone-coded multilingual set the tests use,
// with the next chunk encoded ahead (prefetch 1) and without (prefetch 0). In the same run the
// same number of encoder and decoder predictions is issued bare in a loop.
//
//   build/default/bench/aurivox/aurivox_bench --benchmark_filter=MultilingualHour
//
// Counters: "bare_s" the bare predictions, "wall_s" the recognizer, "outside_share" their
// difference over bare_s (the front end, buffers, frame copies, decoding steps, timings, text).
// Goals: outside_share at most 0.10; wall_s with the prefetch no worse than without.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace AudioTools = mirelo::testing::AudioTools;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLModel;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

constexpr double hourSeconds = 3600;
constexpr std::size_t pieceSamples = 16000;

struct HourOfSpeech {
    mirelo::testing::TempDir dir;
    std::vector<float> samples;

    HourOfSpeech() {
        const fs::path file = dir.path() / "block.wav";
        AudioTools::speakWithPauses(file, {"one two three four five", "the quick brown fox jumps"}, 2.0);
        std::vector<float> block = AudioTools::decodeFirstChannel(file, 16000);
        block.resize(20 * 16000, 0.0f);
        for (float& sample : block) sample *= 40.0f;
        for (int r = 0; r < static_cast<int>(hourSeconds / 20); ++r) samples.insert(samples.end(), block.begin(), block.end());
    }
};

HourOfSpeech& hour() {
    static HourOfSpeech instance;
    return instance;
}

fs::path set() { return fs::path(AURIVOX_STREAMING_TEST_MODELS) / "multilingual" / "latin_1120ms"; }

platform::coreml::MLMultiArrayPtr zeros(std::vector<std::int64_t> shape, MLMultiArrayDataType type) {
    return MLMultiArray::make(std::move(shape), type);
}

// `chunks` encoder predictions and `steps` merged decoder predictions on fixed inputs.
double barePredictions(std::int64_t chunks, std::int64_t steps) {
    const auto encoder = MLModel::load(set() / "encoder.mlmodelc");
    const auto decoder = MLModel::load(set() / "decoder_joint.mlmodelc");
    const auto f32 = MLMultiArrayDataType::float32;
    const auto i32 = MLMultiArrayDataType::int32;
    auto melLength = zeros({1}, i32);
    melLength->setValue(0, 121);
    const MLDictionaryFeatureProvider encoderInputs({{"mel", MLFeatureValue(zeros({1, 128, 121}, f32))},
                                                     {"mel_length", MLFeatureValue(melLength)},
                                                     {"cache_channel", MLFeatureValue(zeros({1, 2, 8, 16}, f32))},
                                                     {"cache_time", MLFeatureValue(zeros({1, 2, 16, 8}, f32))},
                                                     {"cache_len", MLFeatureValue(zeros({1}, i32))},
                                                     {"prompt_id", MLFeatureValue(zeros({1}, i32))}});
    auto length = zeros({1}, i32);
    length->setValue(0, 1);
    const MLDictionaryFeatureProvider decoderInputs({{"token", MLFeatureValue(zeros({1, 1}, i32))},
                                                     {"token_length", MLFeatureValue(length)},
                                                     {"h_in", MLFeatureValue(zeros({2, 1, 640}, f32))},
                                                     {"c_in", MLFeatureValue(zeros({2, 1, 640}, f32))},
                                                     {"encoder", MLFeatureValue(zeros({1, 1024, 1}, f32))}});
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < chunks; ++i) benchmark::DoNotOptimize(encoder->prediction(encoderInputs));
    for (std::int64_t i = 0; i < steps; ++i) benchmark::DoNotOptimize(decoder->prediction(decoderInputs));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void MultilingualHour(benchmark::State& state) {
    const bool prefetch = state.range(0) != 0;
    if (prefetch) unsetenv("AURIVOX_DISABLE_TRIPLE_STAGE");
    else setenv("AURIVOX_DISABLE_TRIPLE_STAGE", "", 1);
    HourOfSpeech& audio = hour();
    for (auto _ : state) {
        aurivox::StreamingNemotronMultilingualAsrManager recognizer;
        recognizer.loadModels(set());
        std::size_t tokens = 0;
        recognizer.setPartialCallback([&](const std::string&) { ++tokens; });
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at < audio.samples.size(); at += pieceSamples)
            recognizer.process(std::span<const float>(audio.samples).subspan(
                at, std::min(pieceSamples, audio.samples.size() - at)));
        const auto [text, timings] = recognizer.finishWithTokenTimings();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Every frame asks the decoder once for its blank, once more per token.
        const std::int64_t chunks = recognizer.chunkCount();
        const std::int64_t steps = chunks * 14 + static_cast<std::int64_t>(timings.size());
        const double bare = barePredictions(chunks, steps);
        state.SetIterationTime(wall);
        state.counters["wall_s"] = wall;
        state.counters["bare_s"] = bare;
        state.counters["outside_share"] = (wall - bare) / bare;
        state.counters["tokens"] = static_cast<double>(timings.size());
        state.counters["chunks"] = static_cast<double>(chunks);
    }
    unsetenv("AURIVOX_DISABLE_TRIPLE_STAGE");
}

}  // namespace

BENCHMARK(MultilingualHour)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
