// The greedy token-and-duration decode of one hour of encoder frames (240 windows of 188
// frames, one decoder state carried through all of them) with the scripted joint, against the
// same number of bare joint and prediction-network predictions made the way the decode makes
// them: the limit, since the decode adds only bookkeeping and frame copies around them.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=TdtDecodeHour
//
// The frames hold a token on every fourth frame (about three a second) and blanks elsewhere,
// each advancing one frame. The counter "ratio" is decode time over bare time (goal: at most
// 1.15).
#include <benchmark/benchmark.h>

#include <chrono>

#include "aurivox/asr/parakeet/ReusableJointInputProvider.h"
#include "aurivox/asr/parakeet/TdtDecoderV3.h"
#include "aurivox/shared/ANEMemoryUtils.h"
#include "aurivox/asr/TdtTestSupport.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace {

using namespace aurivox;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

constexpr int windows = 240;
constexpr int framesPerWindow = 188;

struct Counts {
    long joints = 0;
    long networkRuns = 0;
};

// Decodes the hour; returns how many joint and network predictions it made.
Counts decodeHour(const platform::coreml::MLModel& decoderModel, const platform::coreml::MLModel& joint,
                  const platform::coreml::MLMultiArrayPtr& window) {
    TdtDecoderState state(2);
    TdtDecoderV3 decoder(ASRConfig::defaultConfig());
    Counts counts;
    for (int w = 0; w < windows; ++w) {
        const bool last = w == windows - 1;
        // Every frame is visited once: from 0 in the first window, from the 25-frame start
        // after a jump of 0 in the others (the flush of the last adds its blanks).
        counts.joints += framesPerWindow - (w == 0 ? 0 : 25) + (last ? 5 : 0);
        const auto hypothesis = decoder.decodeWithTimings(window, framesPerWindow, framesPerWindow, decoderModel, joint,
                                                          state, 0, last, w * framesPerWindow);
        benchmark::DoNotOptimize(hypothesis.ySequence.data());
    }
    counts.networkRuns = static_cast<long>(state.hiddenState->value(0));  // the network counts its runs
    return counts;
}

void bareCalls(const platform::coreml::MLModel& decoderModel, const platform::coreml::MLModel& joint,
               const Counts& counts) {
    const auto encoderStep = ANEMemoryUtils::createAlignedArray({1, 1024, 1}, MLMultiArrayDataType::float32, true);
    const auto decoderStep = ANEMemoryUtils::createAlignedArray({1, 640, 1}, MLMultiArrayDataType::float32, true);
    const ReusableJointInputProvider jointInput(encoderStep, decoderStep);
    platform::coreml::MLPredictionOptions jointOptions;
    jointOptions.outputBackings = {{"token_id", MLMultiArray::make({1, 1, 1}, MLMultiArrayDataType::int32)},
                                   {"token_prob", MLMultiArray::make({1, 1, 1}, MLMultiArrayDataType::float32)},
                                   {"duration", MLMultiArray::make({1, 1, 1}, MLMultiArrayDataType::int32)}};
    for (long i = 0; i < counts.joints; ++i) benchmark::DoNotOptimize(joint.prediction(jointInput, jointOptions));

    TdtDecoderState state(2);
    const auto targets = MLMultiArray::make({1, 1}, MLMultiArrayDataType::int32);
    const auto length = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    for (long i = 0; i < counts.networkRuns; ++i) {
        const platform::coreml::MLDictionaryFeatureProvider input({{"targets", MLFeatureValue(targets)},
                                                                   {"target_length", MLFeatureValue(length)},
                                                                   {"h_in", MLFeatureValue(state.hiddenState)},
                                                                   {"c_in", MLFeatureValue(state.cellState)}});
        platform::coreml::MLPredictionOptions options;
        options.outputBackings = {{"h_out", state.hiddenState}, {"c_out", state.cellState}};
        benchmark::DoNotOptimize(decoderModel.prediction(input, options));
    }
}

void TdtDecodeHour(benchmark::State& benchState) {
    const auto decoderModel = testing::loadTdtModel("decoder.mlmodelc");
    const auto joint = testing::loadTdtModel("scripted_joint.mlmodelc");
    std::vector<testing::ScriptedFrame> frames(framesPerWindow);
    for (int t = 0; t < framesPerWindow; t += 4) frames[static_cast<std::size_t>(t)].token = 1 + t;
    const auto window = testing::scriptedEncoderOutput(frames);

    // One unmeasured round first: each network sizes its buffers on its first predictions.
    Counts counts = decodeHour(*decoderModel, *joint, window);
    bareCalls(*decoderModel, *joint, counts);

    double decodeSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : benchState) {
        const auto started = std::chrono::steady_clock::now();
        counts = decodeHour(*decoderModel, *joint, window);
        const auto decoded = std::chrono::steady_clock::now();
        bareCalls(*decoderModel, *joint, counts);
        const auto bare = std::chrono::steady_clock::now();
        decodeSeconds += std::chrono::duration<double>(decoded - started).count();
        bareSeconds += std::chrono::duration<double>(bare - decoded).count();
    }
    const double n = static_cast<double>(benchState.iterations());
    benchState.counters["decode_s"] = decodeSeconds / n;
    benchState.counters["bare_s"] = bareSeconds / n;
    benchState.counters["ratio"] = decodeSeconds / bareSeconds;
    benchState.counters["joints"] = static_cast<double>(counts.joints);
    benchState.counters["network_runs"] = static_cast<double>(counts.networkRuns);
}

BENCHMARK(TdtDecodeHour)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
