/*
 * Serves the model's inputs by name and directs its outputs into arrays held here. loadInputs
 * fills the mask and features, featureValue hands them out together with the current state arrays,
 * and a prediction run with predictionOptions_ overwrites those same state arrays. The next chunk
 * therefore continues from the last one without any copying, provided chunks are run in order. The
 * output bindings must always name the arrays in state_, which is why they are made again whenever
 * the state is replaced.
 */
#include "aurivox/diarizer/lseend/LSEENDInput.h"

#include <algorithm>
#include <cstring>

#include "aurivox/diarizer/lseend/LSEENDError.h"
#include "aurivox/shared/ANEMemoryUtils.h"

namespace aurivox {

namespace {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

// Moves the given state out of the constructor's own parameter, so its arrays are adopted; new
// arrays are made only when none was given.
LSEENDState stateFor(const LSEENDMetadata& metadata, std::optional<LSEENDState>& given) {
    if (given) return std::move(*given);
    return LSEENDState::make(metadata);
}

void checkCount(std::size_t given, const MLMultiArray& array) {
    if (static_cast<std::int64_t>(given) != array.count()) {
        throw LSEENDError::invalidInputSize("Input size mismatch: new=" + std::to_string(given) +
                                            " expected=" + std::to_string(array.count()));
    }
}

// The plain arrays are packed, so their elements are one run from the data pointer.
void copyInto(MLMultiArray& array, std::span<const float> values) {
    // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (!values.empty()) std::memcpy(array.dataPointer(), values.data(), values.size_bytes());
}

}  // namespace

// The comma expression runs validate() before the first array is made. state_ is declared first
// and so initialised first, which means no size from an unchecked record reaches an allocation.
LSEENDInput::LSEENDInput(const LSEENDMetadata& metadata, std::optional<LSEENDState> state)
    : state_((metadata.validate(), stateFor(metadata, state))),
      melFeatures_(MLMultiArray::make({1, metadata.melFrames(), metadata.nMels}, MLMultiArrayDataType::float32)),
      decoderMask_(MLMultiArray::make({metadata.chunkSize}, MLMultiArrayDataType::float32)),
      outputProbs_(ANEMemoryUtils::createAlignedArray({1, metadata.chunkSize, metadata.maxSpeakers},
                                                      MLMultiArrayDataType::float32, false)) {
    bindOutputs();
}

std::shared_ptr<LSEENDInput> LSEENDInput::make(const LSEENDMetadata& metadata, std::optional<LSEENDState> state) {
    return std::make_shared<LSEENDInput>(metadata, std::move(state));
}

// Without the new binding the model would go on writing to the old arrays while featureValue
// served the new ones, and the recurrent state would stop advancing.
void LSEENDInput::setState(LSEENDState state) {
    state_ = std::move(state);
    bindOutputs();
}

// Zeroing happens in place, so the output bindings stay valid and are not made again.
void LSEENDInput::resetState() { state_.reset(); }

void LSEENDInput::bindOutputs() {
    auto& backings = predictionOptions_.outputBackings;
    backings["enc_kv_new"] = state_.encRetKv;
    backings["enc_scale_new"] = state_.encRetScale;
    backings["enc_conv_cache_new"] = state_.encConvCache;
    backings["cnn_window_new"] = state_.cnnWindow;
    backings["dec_kv_new"] = state_.decRetKv;
    backings["dec_scale_new"] = state_.decRetScale;
    backings["probs"] = outputProbs_;
}

void LSEENDInput::loadInputs(std::span<const float> melFeatures, std::span<const float> decoderMask,
                             std::optional<std::int64_t> warmupFrames) {
    checkCount(decoderMask.size(), *decoderMask_);
    copyInto(*decoderMask_, decoderMask);
    checkCount(melFeatures.size(), *melFeatures_);
    copyInto(*melFeatures_, melFeatures);
    // A mask of 0, 0, 1, 1 without a given count yields 2 warm-up frames.
    warmupFrames_ = warmupFrames ? *warmupFrames
                                 : std::count_if(decoderMask.begin(), decoderMask.end(),
                                                 [](float value) { return value == 0.0f; });
}

std::set<std::string> LSEENDInput::featureNames() const {
    return {"features", "valid_mask", "enc_kv", "enc_scale", "enc_conv_cache", "cnn_window", "dec_kv", "dec_scale"};
}

// The array is looked up at each call, so a state set since the last prediction is the one served.
// An unknown name gives no value rather than an error.
std::optional<platform::coreml::MLFeatureValue> LSEENDInput::featureValue(const std::string& featureName) const {
    const Array* array = nullptr;
    if (featureName == "features") array = &melFeatures_;
    else if (featureName == "valid_mask") array = &decoderMask_;
    else if (featureName == "enc_kv") array = &state_.encRetKv;
    else if (featureName == "enc_scale") array = &state_.encRetScale;
    else if (featureName == "enc_conv_cache") array = &state_.encConvCache;
    else if (featureName == "cnn_window") array = &state_.cnnWindow;
    else if (featureName == "dec_kv") array = &state_.decRetKv;
    else if (featureName == "dec_scale") array = &state_.decRetScale;
    if (!array) return std::nullopt;
    return platform::coreml::MLFeatureValue(*array);
}

}  // namespace aurivox
