#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "aurivox/asr/TdtConfig.h"
#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/asr/parakeet/AsrModels.h"
#include "aurivox/shared/ASRConfig.h"
#include "aurivox/shared/ASRError.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLModel.h"
#include "platform/foundation/CancellationError.h"
#include "platform/coreml/MLMultiArray.h"
#include "support/AudioTools.h"

namespace aurivox::testing {

inline std::filesystem::path tdtModel(const std::string& name) {
    return std::filesystem::path(AURIVOX_TDT_TEST_MODELS) / name;
}

inline std::shared_ptr<platform::coreml::MLModel> loadTdtModel(const std::string& name) {
    return platform::coreml::MLModel::load(tdtModel(name));
}

// One encoder frame as the scripted joint reads it: the token, its probability, the
// duration bin and, for the top-K joint, eight candidate ids and their logits.
struct ScriptedFrame {
    int token = 8192;
    float probability = 0.9f;
    int bin = 1;
    std::vector<int> topKIds{};
    std::vector<float> topKLogits{};
};

inline constexpr int scriptedTopK = 8;

// A [1, width, frames] (or, time-major, [1, frames, width]) float32 encoder output holding
// the frames in the scripted joint's layout; unused candidate slots hold id 0 and logit -50.
inline platform::coreml::MLMultiArrayPtr scriptedEncoderOutput(const std::vector<ScriptedFrame>& frames,
                                                               bool timeMajor = false, int width = 1024) {
    using platform::coreml::MLMultiArray;
    const auto count = static_cast<std::int64_t>(frames.size());
    auto array = timeMajor ? MLMultiArray::make({1, count, width}, platform::coreml::MLMultiArrayDataType::float32)
                           : MLMultiArray::make({1, width, count}, platform::coreml::MLMultiArrayDataType::float32);
    const auto set = [&](std::int64_t frame, std::int64_t index, double value) {
        array->setValue(timeMajor ? frame * width + index : index * count + frame, value);
    };
    for (std::int64_t t = 0; t < count; ++t) {
        const ScriptedFrame& frame = frames[static_cast<std::size_t>(t)];
        set(t, 0, frame.token);
        set(t, 1, frame.probability);
        set(t, 2, frame.bin);
        for (int k = 0; k < scriptedTopK; ++k) {
            const auto slot = static_cast<std::size_t>(k);
            set(t, 3 + k, slot < frame.topKIds.size() ? frame.topKIds[slot] : 0);
            set(t, 3 + scriptedTopK + k, slot < frame.topKLogits.size() ? frame.topKLogits[slot] : -50.0);
        }
    }
    return array;
}

// frames blank frames (bin 1).
inline std::vector<ScriptedFrame> blankFrames(int frames) { return std::vector<ScriptedFrame>(frames); }

// The default recognizer settings with the decoder settings changed by `change`.
inline ASRConfig configWith(const std::function<void(TdtConfig&)>& change, int encoderHiddenSize = 1024) {
    TdtConfig tdt = TdtConfig::defaultConfig();
    change(tdt);
    return ASRConfig(16000, tdt, encoderHiddenSize);
}

// The generated set of the version, loaded once per test run (the models are shared).
inline const AsrModels& generatedSet(AsrModelVersion version) {
    static std::map<AsrModelVersion, AsrModels> sets;
    auto found = sets.find(version);
    if (found == sets.end())
        found = sets.emplace(version, AsrModels::loadLocal(tdtModel("sets/" + folderName(version)), version)).first;
    return found->second;
}

// Runs a manager's background tasks at once on the caller's thread.
inline AsrManager::TaskRunner synchronousTasks() {
    return [](std::function<void()> task) { task(); };
}

// The tone-coded model sets: a sine of 250·k Hz (k = 1..31) names token 25·k, and the joint
// emits a tone's token once. A segment of tone-coded audio: `token` 0 is silence.
struct ToneSegment {
    int token = 0;
    double seconds = 0;
};

inline constexpr int toneTokenStep = 25;

// 16 kHz float samples of the segments one after another, made by one sox run (one synth chain
// per segment) at amplitude 0.5 into a 32-bit float file, so no dither, and read back with
// ffmpeg. Segments of whole frames (multiples of 0.08 s) keep every tone on frame boundaries.
inline std::vector<float> toneAudio(const std::filesystem::path& folder, const std::vector<ToneSegment>& segments) {
    namespace AudioTools = mirelo::testing::AudioTools;
    const std::filesystem::path all = folder / "tones.wav";
    std::string command = "sox -n -r 16000 -c 1 -e floating-point -b 32 " + AudioTools::quoted(all);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const bool silent = segments[i].token == 0;
        command += std::string(i == 0 ? "" : " :") + " synth " + std::to_string(segments[i].seconds) + " sine " +
                   std::to_string(silent ? 1000 : segments[i].token * 10) + (silent ? " vol 0" : " vol 0.5");
    }
    AudioTools::run(command);
    std::vector<float> samples = AudioTools::decodeFirstChannel(all, 16000);
    std::filesystem::remove(all);
    return samples;
}

// A manager that records the arguments and length policy of every window run. The run
// numbered `failingRun` (from 1) fails, and so does each of `failingRuns`; with a scripted result a run returns that instead of
// running the models; with `blockUntilStopped` it waits for its stop request (at most 20 s)
// and then fails as cancelled.
class RecordingManager : public AsrManager {
public:
    struct Run {
        std::size_t sampleCount = 0;
        std::optional<int> originalLength;
        std::optional<int> actualAudioFrames;
        int contextFrameAdjustment = 0;
        bool isLastChunk = false;
        int globalFrameOffset = 0;
        std::optional<int> emitTokensAfterGlobalFrame;
        std::optional<int> initialTimeIndexOverride;
    };

    using AsrManager::AsrManager;

    InferenceResult runInference(const std::vector<float>& samples, std::optional<int> originalLength,
                                 std::optional<int> actualAudioFrames, InferenceLengthPolicy lengthPolicy,
                                 TdtDecoderState& decoderState, int contextFrameAdjustment, bool isLastChunk,
                                 int globalFrameOffset, std::optional<Language> language,
                                 std::optional<int> emitTokensAfterGlobalFrame,
                                 std::optional<int> initialTimeIndexOverride, std::stop_token stop) override {
        int run = 0;
        {
            const std::lock_guard lock(runsMutex);
            runs.push_back({samples.size(), originalLength, actualAudioFrames, contextFrameAdjustment, isLastChunk,
                            globalFrameOffset, emitTokensAfterGlobalFrame, initialTimeIndexOverride});
            policies.push_back(lengthPolicy);
            run = static_cast<int>(policies.size());
            if (static_cast<int>(policies.size()) == failingRun) throw ASRError::processingFailed("run failed");
            if (failingRuns.count(static_cast<int>(policies.size())))
                throw ASRError::processingFailed("run " + std::to_string(policies.size()) + " failed");
        }
        if (blockUntilStopped) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!stop.stop_requested() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            sawStop = stop.stop_requested();
            throw platform::foundation::CancellationError();
        }
        if (scripted) return *scripted;
        if (const auto found = scriptedRuns.find(run); found != scriptedRuns.end()) return found->second;
        return AsrManager::runInference(samples, originalLength, actualAudioFrames, lengthPolicy, decoderState,
                                        contextFrameAdjustment, isLastChunk, globalFrameOffset, language,
                                        emitTokensAfterGlobalFrame, initialTimeIndexOverride, stop);
    }

    std::vector<Run> recordedRuns() {
        const std::lock_guard lock(runsMutex);
        return runs;
    }

    // The layer count the manager reports, when not 0 (a negative one makes every state fail).
    int decoderLayerCount() const override {
        const int forced = layerCount;
        return forced != 0 ? forced : AsrManager::decoderLayerCount();
    }

    std::vector<InferenceLengthPolicy> policies;
    int failingRun = 0;
    std::set<int> failingRuns;  // these runs fail with "run <n> failed"
    std::optional<InferenceResult> scripted;
    std::map<int, InferenceResult> scriptedRuns;  // the result of the run numbered (from 1), set before any run
    bool blockUntilStopped = false;
    std::atomic<bool> sawStop{false};
    std::atomic<int> layerCount{0};

private:
    std::mutex runsMutex;
    std::vector<Run> runs;
};

// The version's decoder settings with the chunked-decoding choices given.
inline ASRConfig chunkingConfig(AsrModelVersion version, int pool, bool dualDecode = false, bool seamGapRepair = true,
                                bool streaming = true, int streamingThreshold = 480000) {
    TdtConfig tdt = TdtConfig::defaultConfig();
    tdt.blankId = blankId(version);
    return ASRConfig(16000, tdt, encoderHiddenSize(version), pool, streaming, streamingThreshold, std::nullopt,
                     dualDecode, seamGapRepair);
}

// The front end's and encoder's outputs of one 240000-sample window (zero-padded) whose first
// `length` samples are real, run straight through the set's models.
struct WindowFeatures {
    platform::coreml::MLMultiArrayPtr encoder;
    int encoderLength = 0;
};

inline WindowFeatures runFrontEnd(const platform::coreml::MLModel& preprocessor,
                                  const platform::coreml::MLModel* encoder, const std::vector<float>& samples,
                                  std::size_t from, int length) {
    using platform::coreml::MLFeatureValue;
    using platform::coreml::MLMultiArray;
    using platform::coreml::MLMultiArrayDataType;
    const auto audio = MLMultiArray::make({1, 240000}, MLMultiArrayDataType::float32);
    for (int i = 0; i < length && from + static_cast<std::size_t>(i) < samples.size(); ++i)
        audio->setValue(i, samples[from + static_cast<std::size_t>(i)]);
    const auto audioLength = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    audioLength->setValue(0, length);
    auto output = preprocessor.prediction(platform::coreml::MLDictionaryFeatureProvider(
        {{"audio_signal", MLFeatureValue(audio)}, {"audio_length", MLFeatureValue(audioLength)}}));
    if (encoder) {
        output = encoder->prediction(platform::coreml::MLDictionaryFeatureProvider(
            {{"mel", *output->featureValue("mel")}, {"mel_length", *output->featureValue("mel_length")}}));
    }
    return {output->featureValue("encoder")->multiArrayValue(),
            static_cast<int>(output->featureValue("encoder_length")->multiArrayValue()->value(0))};
}

}  // namespace aurivox::testing
