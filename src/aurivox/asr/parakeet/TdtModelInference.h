#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/EncoderFrameView.h"
#include "aurivox/asr/parakeet/ReusableJointInputProvider.h"
#include "aurivox/asr/parakeet/TdtJointDecision.h"
#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/coreml/MLPredictionOptions.h"

namespace aurivox {

// The thin layer that talks to the joint model, normalises the prediction network's
// projection and reads optional top-K outputs. Every model call of a decode reassigns the
// output backings of the one options object, so a value serves one decode at a time.
// Failures are ASRError::processingFailed with the messages below; Core ML errors pass on.
struct TdtModelInference {
    platform::coreml::MLPredictionOptions predictionOptions;

    // Copies frame `timeIndex` into the encoder buffer, predicts with "token_id",
    // "token_prob" and "duration" written into the given one-element backings, and reads the
    // decision. Top-K outputs are read only when asked for: both or neither must be present,
    // of equal length.
    TdtJointDecision runJointPrepared(const EncoderFrameView& encoderFrames, int timeIndex,
                                      const platform::coreml::MLMultiArray& preparedDecoderStep,
                                      const platform::coreml::MLModel& model,
                                      const platform::coreml::MLMultiArray& encoderStep, float* encoderDestPtr,
                                      std::int64_t encoderDestStride, const ReusableJointInputProvider& inputProvider,
                                      const platform::coreml::MLMultiArrayPtr& tokenIdBacking,
                                      const platform::coreml::MLMultiArrayPtr& tokenProbBacking,
                                      const platform::coreml::MLMultiArrayPtr& durationBacking, bool needsTopK);

    // Copies the network's 640 projection values ([1, 1, 640] or [1, 640, 1], float32) into
    // `destination` (float32 [1, 640, 1]), made aligned and zero-filled when none is given,
    // and returns it.
    static platform::coreml::MLMultiArrayPtr normalizeDecoderProjection(
        const platform::coreml::MLMultiArray& projection, platform::coreml::MLMultiArrayPtr destination = nullptr);

    // The elements of an int32 (float32) multi-array output in storage order; none when the
    // provider has no multi-array of that name; "Expected Int32 for <key>, got <code>"
    // ("Expected Float32 ...") for another element type.
    static std::optional<std::vector<int>> extractInt32Array(const platform::coreml::MLFeatureProvider& provider,
                                                             const std::string& key);
    static std::optional<std::vector<float>> extractFloat32Array(const platform::coreml::MLFeatureProvider& provider,
                                                                 const std::string& key);
};

}  // namespace aurivox
