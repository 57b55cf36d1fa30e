// One hour of espeak-ng speech with pauses (a 20 s block of two phrases, made louder so that the
// tone-coded encoder lights its channels, repeated) through the multilingual streaming
// recognizer's process() in ten-second pieces, as a file is read faster than it plays, on the
// tone-coded multilingual set the tests use: with the next chunk encoded ahead while this one
// is decoded (the prefetch on) and without (AURIVOX_DISABLE_TRIPLE_STAGE). In the same run the
// same encoder and decoder predictions are issued bare in a loop on inputs made beforehand:
// one encoder prediction per chunk, and per encoder frame one decoder step for its blank plus
// one per token emitted.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=MultilingualHour
//
// Each of the three rounds runs the recognizer without the prefetch, the bare predictions and
// the recognizer with the prefetch back to back (odd rounds in the reverse order), so a busy
// machine slows the sides of a round alike; the counters are medians over the rounds.
// Counters: "bare_s", "off_s" and "on_s" the three times; "outside_share" (off − bare) / bare,
// the recognizer's own work (front end, buffers, frame copies, decoding steps, timings, text)
// over the models' time, and "outside_thread_share" the same from the calling thread's processor
// time, which a busy machine disturbs far less; "prefetch_ratio" on / off; "inline_encoder_share" the encoder time
// left on the decoding thread with the prefetch on over that without (the chunks whose next
// chunk had not arrived yet); "identical" 1 when both runs gave the same text and timings.
// Goals: outside_share at most 0.10; prefetch_ratio at most 1.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <tuple>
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
constexpr std::size_t pieceSamples = 10 * 16000;
constexpr int rounds = 3;
constexpr std::int64_t framesPerChunk = 14;  // 1,120 ms of 80 ms encoder frames

struct HourOfSpeech {
    mirelo::testing::TempDir dir;
    std::vector<float> samples;

    HourOfSpeech() {
        // The Core ML stand-in makes its tensors afresh for every prediction; where new pages
        // are dear (virtual machines) their faults would outweigh the work measured. Freed
        // memory stays in the heap, on both sides alike.
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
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

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// This thread's processor time: unlike the wall clock it does not grow while other work on a
// shared machine holds the processor.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Recognition {
    double seconds = 0;
    double threadSeconds = 0;
    double encoderSeconds = 0;  // the encoder runs on the decoding thread
    std::int64_t chunks = 0;
    std::int64_t ids = 0;  // language tags included: each took a decoder step
    std::string text;
    std::vector<aurivox::TokenTiming> timings;
};

Recognition recognize(const std::vector<float>& samples, bool prefetch) {
    if (prefetch) unsetenv("AURIVOX_DISABLE_TRIPLE_STAGE");
    else setenv("AURIVOX_DISABLE_TRIPLE_STAGE", "", 1);
    aurivox::StreamingNemotronMultilingualAsrManager recognizer;
    recognizer.loadModels(set());
    std::size_t partials = 0;
    recognizer.setPartialCallback([&](const std::string&) { ++partials; });
    Recognition run;
    const double startThread = threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < samples.size(); at += pieceSamples)
        recognizer.process(std::span<const float>(samples).subspan(at, std::min(pieceSamples, samples.size() - at)));
    std::tie(run.text, run.timings) = recognizer.finishWithTokenTimings();
    run.seconds = secondsSince(start);
    run.threadSeconds = threadSeconds() - startThread;
    benchmark::DoNotOptimize(partials);
    unsetenv("AURIVOX_DISABLE_TRIPLE_STAGE");
    run.encoderSeconds = static_cast<double>(recognizer.encNanos()) / 1e9;
    run.chunks = recognizer.chunkCount();
    run.ids = recognizer.lastDecodeStats().tokenCount;
    return run;
}

platform::coreml::MLMultiArrayPtr zeros(std::vector<std::int64_t> shape, MLMultiArrayDataType type) {
    return MLMultiArray::make(std::move(shape), type);
}

// `chunks` encoder predictions and `steps` merged decoder predictions on fixed inputs, after
// one untimed prediction of each (the recognizer warms its models when it loads them).
struct Bare {
    double seconds = 0;
    double threadSeconds = 0;
};

Bare barePredictions(std::int64_t chunks, std::int64_t steps) {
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
    benchmark::DoNotOptimize(encoder->prediction(encoderInputs));
    benchmark::DoNotOptimize(decoder->prediction(decoderInputs));
    const double startThread = threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < chunks; ++i) benchmark::DoNotOptimize(encoder->prediction(encoderInputs));
    for (std::int64_t i = 0; i < steps; ++i) benchmark::DoNotOptimize(decoder->prediction(decoderInputs));
    return {secondsSince(start), threadSeconds() - startThread};
}

void MultilingualHour(benchmark::State& state) {
    const std::vector<float>& samples = hour().samples;
    for (auto _ : state) {
        std::vector<double> bare, off, on, shares, threadShares, ratios, inlineShares;
        bool identical = true;
        Recognition last;
        for (int round = 0; round < rounds; ++round) {
            Recognition without, with;
            Bare bareRun;
            const auto runBare = [&] {
                // At most ten emissions a frame: the tone-coded models never reach the cap.
                bareRun = barePredictions(without.chunks, without.chunks * framesPerChunk + without.ids);
            };
            if (round % 2 == 0) {
                without = recognize(samples, false);
                runBare();
                with = recognize(samples, true);
            } else {
                with = recognize(samples, true);
                without = recognize(samples, false);
                runBare();
            }
            identical = identical && with.text == without.text && with.timings == without.timings &&
                        with.chunks == without.chunks;
            bare.push_back(bareRun.seconds);
            off.push_back(without.seconds);
            on.push_back(with.seconds);
            shares.push_back((without.seconds - bareRun.seconds) / bareRun.seconds);
            threadShares.push_back((without.threadSeconds - bareRun.threadSeconds) / bareRun.threadSeconds);
            ratios.push_back(with.seconds / without.seconds);
            inlineShares.push_back(with.encoderSeconds / without.encoderSeconds);
            last = std::move(without);
        }
        state.SetIterationTime(median(on));
        state.counters["bare_s"] = median(bare);
        state.counters["off_s"] = median(off);
        state.counters["on_s"] = median(on);
        state.counters["outside_share"] = median(shares);
        state.counters["outside_thread_share"] = median(threadShares);
        state.counters["prefetch_ratio"] = median(ratios);
        state.counters["inline_encoder_share"] = median(inlineShares);
        state.counters["identical"] = identical ? 1 : 0;
        state.counters["tokens"] = static_cast<double>(last.timings.size());
        state.counters["chunks"] = static_cast<double>(last.chunks);
    }
}

}  // namespace

BENCHMARK(MultilingualHour)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
