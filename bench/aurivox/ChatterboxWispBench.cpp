// The Chatterbox Wisp engine's host work. One token draw with the default settings (temperature
// 0.8, top-k 1,000, top-p 0.95, penalty 1.2) over the 6,563 scores is measured against a plain
// full sort of the same scores in the same run (goal: ratio at most 1). The host stages of a
// ten-second utterance (250 speech tokens and the silence tail; predictions excluded: prefill
// rows, cache seeding, the reads of every output, 251 draws with their step rows, the flow and
// vocoder inputs with all their noise, trimming and fade) are measured per second of audio
// (goal: under 2 %), in the calling thread's processor time ("host_wall_ms" is the wall clock's
// figure beside it). The counters
// are the last of three rounds; "first_host_percent_of_audio" is the first round's, which also
// pays for the first touch of the decoding state's memory (on a virtual machine a large part).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "BestPerCall.h"
#include "aurivox/tts/chatterbox/ChatterboxMLSupport.h"
#include "aurivox/tts/chatterbox/SplitMix64.h"
#include "aurivox/tts/chatterbox/assets/ChatterboxTables.h"
#include "aurivox/tts/chatterbox/detail/ChatterboxRendering.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispConstants.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispSynthesizer.h"
#include "aurivox/tts/chatterbox/wisp/detail/ChatterboxWispStages.h"
#include "platform/coreml/MLModel.h"

namespace {

namespace fs = std::filesystem;

// This thread's processor time: the host work runs on the calling thread, and unlike the wall
// clock this does not grow while other work on a shared machine holds the processor.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
namespace W = aurivox::ChatterboxWispConstants;
namespace Stages = aurivox::detail::ChatterboxWispStages;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

std::optional<double> drawSeconds;
std::optional<double> sortSeconds;

std::vector<float> scores() {
    std::mt19937 generator(5);
    std::normal_distribution<float> normal(0.0f, 3.0f);
    std::vector<float> values(static_cast<std::size_t>(W::outputVocabSize));
    for (float& value : values) value = normal(generator);
    return values;
}

std::vector<std::int64_t> history() {
    std::vector<std::int64_t> ids;
    for (std::int64_t i = 0; i < 120; ++i) ids.push_back((i * 97) % W::speechVocabSize);
    return ids;
}

void ChatterboxWispDraw_DefaultSettings(benchmark::State& state) {
    const auto base = scores();
    const auto ids = history();
    std::vector<float> work;
    aurivox::SplitMix64 rng(1);
    for (auto _ : state) {
        drawSeconds = aurivox::bench::bestPerCall(
            [&] {
                work = base;
                benchmark::DoNotOptimize(aurivox::ChatterboxWispSynthesizer::sample(
                    work, ids, W::temperature, W::topK, W::topP, W::repetitionPenalty, rng));
            },
            2000);
    }
    state.counters["draw_us"] = *drawSeconds * 1e6;
}

void ChatterboxWispDraw_FullSort(benchmark::State& state) {
    const auto base = scores();
    for (auto _ : state) sortSeconds = aurivox::bench::fullSortSeconds(base, 2000);
    state.counters["sort_us"] = *sortSeconds * 1e6;
}

void ChatterboxWispDraw_Ratio(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (drawSeconds && sortSeconds) state.counters["draw_over_sort"] = *drawSeconds / *sortSeconds;
}

std::shared_ptr<aurivox::ChatterboxWispModels> hostModels() {
    const fs::path cache = fs::path(AURIVOX_CHATTERBOX_TEST_MODELS) / "cache" / "chatterbox-wisp";
    auto models = std::make_shared<aurivox::ChatterboxWispModels>();
    models->decode = platform::coreml::MLModel::load(cache / "T3Wisp-Decode-M1536-fp16-stateful.mlmodelc");
    models->tables = aurivox::ChatterboxTables::loadWisp(cache / "tables" / "tables.safetensors");
    models->voice = aurivox::ChatterboxTables::loadVoice(cache / "tables" / "voice-default.safetensors");
    return models;
}

void ChatterboxWispHostWork_TenSecondUtterance(benchmark::State& state) {
    const auto models = hostModels();
    constexpr std::int64_t speechTokens = 250;
    const std::vector<std::int64_t> textIds(40, 257);
    // The outputs as the stand-ins return them: half-precision caches and decode scores.
    const std::vector<std::int64_t> cacheShape{W::layerCount, 1, W::kvHeads, W::maxContext, W::headDim};
    const auto kvK = MLMultiArray::make(cacheShape, MLMultiArrayDataType::float16);
    const auto kvV = MLMultiArray::make(cacheShape, MLMultiArrayDataType::float16);
    const auto stepLogits = MLMultiArray::make({1, 1, W::outputVocabSize}, MLMultiArrayDataType::float16);
    const auto base = scores();
    for (std::int64_t i = 0; i < W::outputVocabSize; ++i) stepLogits->setValue(i, base[static_cast<std::size_t>(i)]);
    const auto flowMel = MLMultiArray::make({1, 80, W::melFrameBucket}, MLMultiArrayDataType::float32);
    const auto audio = MLMultiArray::make({1, W::melFrameBucket * W::samplesPerMelFrame}, MLMultiArrayDataType::float32);
    const auto step = MLMultiArray::make({1, 1, W::hiddenSize}, MLMultiArrayDataType::float32);

    double seconds = 0, wallSeconds = 0, firstSeconds = -1;
    // Processor seconds of each stage in the last round: prefill rows, cache seeding, the draws, the flow
    // inputs, the vocoder inputs, the finishing of the samples.
    std::array<double, 6> stages{};
    for (auto _ : state) {
        const auto decodeState = models->decode->makeState();  // the state's allocation is the model's
        const auto wallStart = std::chrono::steady_clock::now();
        const double start = threadSeconds();
        double mark = start;
        const auto lap = [&](std::size_t stage) {
            const double now = threadSeconds();
            stages[stage] = now - mark;
            mark = now;
        };
        benchmark::DoNotOptimize(Stages::prefillEmbeds(*models, textIds));
        lap(0);
        aurivox::ChatterboxMLSupport::seedState(*decodeState, *kvK, *kvV, W::layerCount, W::layerCacheElements);
        lap(1);
        aurivox::SplitMix64 rng(3);
        std::vector<std::int64_t> all;
        std::vector<std::int64_t> speech;
        for (std::int64_t s = 0; s <= speechTokens; ++s) {
            std::vector<float> logits = aurivox::ChatterboxMLSupport::floatBuffer(*stepLogits);
            const auto token = aurivox::ChatterboxWispSynthesizer::sample(
                logits, all, W::temperature, W::topK, W::topP, W::repetitionPenalty, rng);
            all.push_back(token);
            if (s < speechTokens) speech.push_back(token % W::speechVocabSize);
            Stages::fillStepEmbeds(*step, models->tables.speechEmb, token);
        }
        speech.insert(speech.end(), W::silenceTokenCount, W::silenceToken);
        lap(2);
        benchmark::DoNotOptimize(Stages::flowInputs(*models, speech, rng));
        lap(3);
        const auto mel = aurivox::ChatterboxMLSupport::floatBuffer(*flowMel);
        const auto melFrames = 2 * static_cast<std::int64_t>(speech.size());
        benchmark::DoNotOptimize(Stages::vocoderInputs(*models, mel, melFrames, rng));
        lap(4);
        auto samples = aurivox::ChatterboxMLSupport::floatBuffer(*audio);
        aurivox::detail::ChatterboxRendering::finishSamples(samples, melFrames);
        benchmark::DoNotOptimize(samples.data());
        lap(5);
        seconds = threadSeconds() - start;
        if (firstSeconds < 0) firstSeconds = seconds;
        wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.SetIterationTime(seconds);
    }
    const char* names[] = {"prefill_ms", "seed_ms", "draws_ms", "flow_ms", "vocoder_ms", "finish_ms"};
    for (std::size_t i = 0; i < stages.size(); ++i) state.counters[names[i]] = stages[i] * 1000.0;
    const double audioSeconds = static_cast<double>(speechTokens + W::silenceTokenCount) / 25.0;
    state.counters["host_ms"] = seconds * 1000.0;
    state.counters["host_wall_ms"] = wallSeconds * 1000.0;
    state.counters["audio_s"] = audioSeconds;
    state.counters["host_percent_of_audio"] = 100.0 * seconds / audioSeconds;
    state.counters["first_host_percent_of_audio"] = 100.0 * firstSeconds / audioSeconds;
}

}  // namespace

BENCHMARK(ChatterboxWispDraw_DefaultSettings)->Iterations(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ChatterboxWispDraw_FullSort)->Iterations(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ChatterboxWispDraw_Ratio)->Iterations(1);
BENCHMARK(ChatterboxWispHostWork_TenSecondUtterance)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
