// The multilingual Chatterbox engine's host work. One token draw with top-p 0.9 (and the other
// default settings: temperature 0.8, repetition penalty 2.0, min-p 0.05) over the 8,194 logits is
// measured against a plain full sort of the same logits in the same run (goal: ratio at most 1);
// the same draw with min-p off, so that every id takes part in the top-p order, is reported
// beside it. The host stages of a ten-second utterance (250 speech tokens; predictions excluded:
// prefill rows, cache seeding of 2 × 30 × 2,097,152 values, the reads of every output, 251 steps
// of guidance, alignment analysis, draw and step rows, the flow and vocoder inputs with all their
// noise, trimming and fade) are measured per second of audio (goal: under 5 %), in the calling
// thread's processor time ("host_wall_ms" is the wall clock's figure beside it). The counters
// are the last of three rounds; "first_host_percent_of_audio" is the first round's, which also
// pays for the first touch of the decoding state's memory (on a virtual machine a large part).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "BestPerCall.h"
#include "aurivox/tts/chatterbox/ChatterboxConstants.h"
#include "aurivox/tts/chatterbox/ChatterboxMLSupport.h"
#include "aurivox/tts/chatterbox/SplitMix64.h"
#include "aurivox/tts/chatterbox/detail/ChatterboxRendering.h"
#include "aurivox/tts/chatterbox/multilingual/ChatterboxAlignmentAnalyzer.h"
#include "aurivox/tts/chatterbox/multilingual/ChatterboxSynthesizer.h"
#include "aurivox/tts/chatterbox/multilingual/detail/ChatterboxStages.h"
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
namespace C = aurivox::ChatterboxConstants;
namespace Stages = aurivox::detail::ChatterboxStages;
namespace Rendering = aurivox::detail::ChatterboxRendering;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

std::optional<double> drawSeconds;
std::optional<double> sortSeconds;

std::vector<float> logits(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::normal_distribution<float> normal(0.0f, 3.0f);
    std::vector<float> values(count);
    for (float& value : values) value = normal(generator);
    return values;
}

std::vector<std::int64_t> history() {
    std::vector<std::int64_t> ids{C::startSpeechToken};
    for (std::int64_t i = 0; i < 120; ++i) ids.push_back((i * 97) % C::speechVocabSize);
    return ids;
}

void draw(benchmark::State& state, float minP, std::optional<double>* store) {
    const auto base = logits(static_cast<std::size_t>(C::outputVocabSize), 5);
    const auto ids = history();
    std::vector<float> work;
    aurivox::SplitMix64 rng(1);
    double seconds = 0;
    for (auto _ : state) {
        seconds = aurivox::bench::bestPerCall(
            [&] {
                work = base;
                benchmark::DoNotOptimize(aurivox::ChatterboxSynthesizer::sample(work, ids, C::temperature,
                                                                                 C::repetitionPenalty, minP, 0.9f, rng));
            },
            2000);
    }
    if (store) *store = seconds;
    state.counters["draw_us"] = seconds * 1e6;
    if (sortSeconds) state.counters["draw_over_sort"] = seconds / *sortSeconds;
}

void ChatterboxDraw_FullSort(benchmark::State& state) {
    const auto base = logits(static_cast<std::size_t>(C::outputVocabSize), 5);
    for (auto _ : state) sortSeconds = aurivox::bench::fullSortSeconds(base, 2000);
    state.counters["sort_us"] = *sortSeconds * 1e6;
}

void ChatterboxDraw_TopP09(benchmark::State& state) { draw(state, C::minP, &drawSeconds); }
void ChatterboxDraw_TopP09WithoutMinP(benchmark::State& state) { draw(state, 0.0f, nullptr); }

void ChatterboxHostWork_TenSecondUtterance(benchmark::State& state) {
    const fs::path cache = fs::path(AURIVOX_CHATTERBOX_TEST_MODELS) / "cache" / "chatterbox-multilingual";
    aurivox::ChatterboxModels models;
    models.decode = platform::coreml::MLModel::load(cache / "T3-Decode-M1024-fp16-stateful.mlmodelc");
    models.tables = aurivox::ChatterboxTables::load(cache / "tables" / "tables.safetensors");
    models.voice = aurivox::ChatterboxTables::loadVoice(cache / "tables" / "voice-default.safetensors");

    constexpr std::int64_t speechTokens = 250;
    std::vector<std::int64_t> textIds(40, 7);
    textIds.front() = C::startTextToken;
    textIds.back() = C::stopTextToken;
    const auto textCount = static_cast<std::int64_t>(textIds.size());
    const std::int64_t conditioning = models.voice.condEmb.rows;
    const std::int64_t length = conditioning + textCount + 2;
    constexpr std::int64_t layerElements = 2 * C::kvHeads * C::maxContext * C::headDim;
    // The outputs as the stand-ins return them: half-precision caches and decode logits.
    const std::vector<std::int64_t> cacheShape{C::layerCount, 2, C::kvHeads, C::maxContext, C::headDim};
    const auto kvK = MLMultiArray::make(cacheShape, MLMultiArrayDataType::float16);
    const auto kvV = MLMultiArray::make(cacheShape, MLMultiArrayDataType::float16);
    const auto stepLogits = MLMultiArray::make({2, 1, C::outputVocabSize}, MLMultiArrayDataType::float16);
    const auto base = logits(static_cast<std::size_t>(2 * C::outputVocabSize), 9);
    for (std::int64_t i = 0; i < 2 * C::outputVocabSize; ++i) stepLogits->setValue(i, base[static_cast<std::size_t>(i)]);
    const auto attention = MLMultiArray::make({3, 1, C::maxContext}, MLMultiArrayDataType::float32);
    const auto prefillAttention = MLMultiArray::make({3, 2, C::maxContext}, MLMultiArrayDataType::float32);
    const auto flowMel = MLMultiArray::make({1, 80, C::melFrameBucket}, MLMultiArrayDataType::float32);
    const auto audio = MLMultiArray::make({1, C::melFrameBucket * C::samplesPerMelFrame}, MLMultiArrayDataType::float32);
    const auto step = MLMultiArray::make({2, 1, C::hiddenSize}, MLMultiArrayDataType::float32);

    double seconds = 0, wallSeconds = 0, firstSeconds = -1;
    // Processor seconds of each stage in the last round: prefill rows, cache seeding, the decode loop's
    // host work, the flow inputs, the vocoder inputs, the finishing of the samples.
    std::array<double, 6> stages{};
    for (auto _ : state) {
        const auto decodeState = models.decode->makeState();  // the state's allocation is the model's
        const auto wallStart = std::chrono::steady_clock::now();
        const double start = threadSeconds();
        double mark = start;
        const auto lap = [&](std::size_t stage) {
            const double now = threadSeconds();
            stages[stage] = now - mark;
            mark = now;
        };
        benchmark::DoNotOptimize(Stages::buildPrefillEmbeds(models, textIds));
        lap(0);
        aurivox::ChatterboxMLSupport::seedState(*decodeState, *kvK, *kvV, C::layerCount, layerElements);
        lap(1);
        aurivox::SplitMix64 rng(3);
        aurivox::ChatterboxAlignmentAnalyzer analyzer(conditioning, conditioning + textCount, C::stopSpeechToken);
        const auto prefillRows =
            Stages::prefillAlignRows(aurivox::ChatterboxMLSupport::floatBuffer(*prefillAttention), length);
        std::vector<float> decodeRow;
        std::vector<std::int64_t> drawn{C::startSpeechToken};
        std::vector<std::int64_t> speech;
        std::vector<float> guided(static_cast<std::size_t>(C::outputVocabSize));
        for (std::int64_t s = 0; s <= speechTokens; ++s) {
            const auto values = aurivox::ChatterboxMLSupport::floatBuffer(*stepLogits);
            Stages::guide(values, C::cfgWeight, guided);
            if (s == 0) {
                const std::span<const float> rows[] = {prefillRows[0], prefillRows[1]};
                analyzer.step(guided, rows, drawn.back());
            } else {
                const std::span<const float> rows[] = {decodeRow};
                analyzer.step(guided, rows, drawn.back());
            }
            const auto token = aurivox::ChatterboxSynthesizer::sample(guided, drawn, C::temperature,
                                                                      C::repetitionPenalty, C::minP, C::topP, rng);
            drawn.push_back(token);
            if (s == speechTokens) break;
            speech.push_back(token % C::speechVocabSize);
            Stages::fillStepEmbeds(*step, models.tables, token % C::outputVocabSize, s);
            decodeRow = Stages::decodeAlignRow(aurivox::ChatterboxMLSupport::floatBuffer(*attention), length + s + 1);
        }
        lap(2);
        benchmark::DoNotOptimize(Rendering::flowInputs(models.voice, speech, C::flowTokenBucket, C::melFrameBucket, rng));
        lap(3);
        const auto mel = aurivox::ChatterboxMLSupport::floatBuffer(*flowMel);
        const auto melFrames = 2 * static_cast<std::int64_t>(speech.size());
        benchmark::DoNotOptimize(Rendering::vocoderInputs(models.voice, mel, melFrames, C::melFrameBucket, rng));
        lap(4);
        auto samples = aurivox::ChatterboxMLSupport::floatBuffer(*audio);
        Rendering::finishSamples(samples, melFrames);
        benchmark::DoNotOptimize(samples.data());
        lap(5);
        seconds = threadSeconds() - start;
        if (firstSeconds < 0) firstSeconds = seconds;
        wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.SetIterationTime(seconds);
    }
    const char* names[] = {"prefill_ms", "seed_ms", "decode_host_ms", "flow_ms", "vocoder_ms", "finish_ms"};
    for (std::size_t i = 0; i < stages.size(); ++i) state.counters[names[i]] = stages[i] * 1000.0;
    const double audioSeconds = static_cast<double>(speechTokens) / 25.0;
    state.counters["host_ms"] = seconds * 1000.0;
    state.counters["host_wall_ms"] = wallSeconds * 1000.0;
    state.counters["audio_s"] = audioSeconds;
    state.counters["host_percent_of_audio"] = 100.0 * seconds / audioSeconds;
    state.counters["first_host_percent_of_audio"] = 100.0 * firstSeconds / audioSeconds;
}

}  // namespace

BENCHMARK(ChatterboxDraw_FullSort)->Iterations(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ChatterboxDraw_TopP09)->Iterations(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ChatterboxDraw_TopP09WithoutMinP)->Iterations(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ChatterboxHostWork_TenSecondUtterance)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
