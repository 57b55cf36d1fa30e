/*
 * Creates, clones and advances the recurrent state a decode works on. A state starts as two zeroed
 * arrays, made by the constructor or by make. After a prediction, update points the state at the
 * returned arrays, and deepCopy separates a state from arrays that plain copies share.
 */
#include "aurivox/asr/parakeet/TdtDecoderState.h"

#include <exception>

#include "aurivox/shared/ANEMemoryUtils.h"
#include "aurivox/shared/ASRConstants.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/MLMultiArrayExtensions.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

TdtDecoderState::TdtDecoderState(int decoderLayers) {
    const std::vector<std::int64_t> shape{decoderLayers, 1, ASRConstants::decoderHiddenSize};
    hiddenState = ANEMemoryUtils::createAlignedArray(shape, MLMultiArrayDataType::float32, true);
    cellState = ANEMemoryUtils::createAlignedArray(shape, MLMultiArrayDataType::float32, true);
    // Decoding starts from zeros, so both arrays are cleared here whatever the allocator leaves in
    // them.
    resetData(*hiddenState, 0);
    resetData(*cellState, 0);
}

TdtDecoderState TdtDecoderState::make(int decoderLayers) {
    try {
        return TdtDecoderState(decoderLayers);
    } catch (...) {
        const std::string message =
            "Failed to allocate decoder state: " + platform::foundation::localizedDescription(std::current_exception());
        AppLogger("TDT").fault(message);
        std::terminate();
    }
}

TdtDecoderState TdtDecoderState::deepCopy(const TdtDecoderState& from) {
    // Both source arrays are dereferenced below, so they must be non-null; predictorOutput stays
    // null because it is not among the fields carried over.
    TdtDecoderState copy;
    copy.hiddenState = MLMultiArray::make(from.hiddenState->shape(), MLMultiArrayDataType::float32);
    copyData(*copy.hiddenState, *from.hiddenState);
    copy.cellState = MLMultiArray::make(from.cellState->shape(), MLMultiArrayDataType::float32);
    copyData(*copy.cellState, *from.cellState);
    copy.lastToken = from.lastToken;
    copy.timeJump = from.timeJump;
    return copy;
}

void TdtDecoderState::update(const platform::coreml::MLFeatureProvider& output) {
    // Adopts the returned array by reference, so no values are copied and the previous array is
    // merely released by this state.
    if (const auto hidden = output.featureValue("h_out"); hidden && hidden->multiArrayValue())
        hiddenState = hidden->multiArrayValue();
    if (const auto cell = output.featureValue("c_out"); cell && cell->multiArrayValue())
        cellState = cell->multiArrayValue();
}

}  // namespace aurivox
