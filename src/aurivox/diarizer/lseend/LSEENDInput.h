#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "aurivox/diarizer/lseend/LSEENDMetadata.h"
#include "aurivox/diarizer/lseend/LSEENDState.h"
#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/coreml/MLPredictionOptions.h"

namespace aurivox {

// What an LS-EEND model is fed with, one chunk at a time: the mel features and decoder mask of
// the chunk, the recurrent state and the probability output, all allocated once. The prediction
// options name the state tensors and the output array as the destinations of the model's
// outputs ("<input>_new" into the state array of that input, "probs" into outputProbs), so one
// prediction yields the chunk's probabilities and advances the state in place.
//
// Inputs: "features" (melFeatures), "valid_mask" (decoderMask), "enc_kv", "enc_scale",
// "enc_conv_cache", "cnn_window", "dec_kv", "dec_scale" (the state).
//
// A reference object (shared); not safe for concurrent use: its owner serialises access.
class LSEENDInput : public platform::coreml::MLFeatureProvider {
public:
    using Array = std::shared_ptr<platform::coreml::MLMultiArray>;

    // Uses the given state, or a new zeroed one of the record's shapes; then allocates
    // melFeatures [1, melFrames, nMels] and decoderMask [chunkSize] (packed) and outputProbs
    // [1, chunkSize, maxSpeakers] (aligned: rows padded to 16 floats, not cleared), and binds
    // the output destinations. The record is checked first; allocation errors pass on.
    LSEENDInput(const LSEENDMetadata& metadata, std::optional<LSEENDState> state = std::nullopt);
    static std::shared_ptr<LSEENDInput> make(const LSEENDMetadata& metadata,
                                             std::optional<LSEENDState> state = std::nullopt);

    const LSEENDState& state() const { return state_; }
    // Replaces the state record and binds the output destinations to its arrays.
    void setState(LSEENDState state);
    // Fills the six state arrays with zeros (the arrays stay the same).
    void resetState();

    const Array& melFeatures() const { return melFeatures_; }
    const Array& decoderMask() const { return decoderMask_; }
    const Array& outputProbs() const { return outputProbs_; }
    const platform::coreml::MLPredictionOptions& predictionOptions() const { return predictionOptions_; }
    std::int64_t warmupFrames() const { return warmupFrames_; }
    void setWarmupFrames(std::int64_t frames) { warmupFrames_ = frames; }

    // Copies the mask, then the features, into the arrays, and sets warmupFrames to the given
    // count or, without one, to the number of mask entries that are zero (either sign). Throws
    // LSEENDError::invalidInputSize "Input size mismatch: new=<count> expected=<count>" for a
    // mask (nothing changed) or a feature buffer (the new mask stays) of the wrong length.
    void loadInputs(std::span<const float> melFeatures, std::span<const float> decoderMask,
                    std::optional<std::int64_t> warmupFrames = std::nullopt);

    std::set<std::string> featureNames() const override;
    std::optional<platform::coreml::MLFeatureValue> featureValue(const std::string& featureName) const override;

private:
    void bindOutputs();

    LSEENDState state_;
    Array melFeatures_;
    Array decoderMask_;
    Array outputProbs_;
    platform::coreml::MLPredictionOptions predictionOptions_;
    std::int64_t warmupFrames_ = 0;
};

}  // namespace aurivox
