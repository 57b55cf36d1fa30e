#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aurivox/asr/TdtConfig.h"
#include "aurivox/shared/ASRConfig.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"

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

}  // namespace aurivox::testing
