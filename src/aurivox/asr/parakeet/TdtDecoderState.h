#pragma once

#include <optional>

#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The prediction network's state that a caller carries from one decode call to the next.
// A plain value holding references: copying it shares the arrays, so two copies advance
// together; deepCopy makes a state with arrays of its own.
struct TdtDecoderState {
    platform::coreml::MLMultiArrayPtr hiddenState;  // float32 [layers, 1, 640]
    platform::coreml::MLMultiArrayPtr cellState;    // float32 [layers, 1, 640]
    std::optional<int> lastToken;                   // the last token fed to the network
    // A cached projection used instead of running the network; filled while a decode call
    // runs and normally absent (null) between calls.
    platform::coreml::MLMultiArrayPtr predictorOutput;
    // Frames past the end of the previous window's valid frames where that call stopped
    // (below 0 when it stopped early); absent before the first call and after a last window.
    std::optional<int> timeJump;

    // Zeroed aligned arrays for `decoderLayers` layers. Throws the allocator's error.
    explicit TdtDecoderState(int decoderLayers);

    // The same, but an allocation failure ends the program with "Failed to allocate decoder
    // state: <reason>". For callers that cannot go on without a state.
    static TdtDecoderState make(int decoderLayers);

    // A copy with arrays of its own (plain allocation) holding the source's values, the same
    // lastToken and timeJump, and no predictorOutput. Throws the allocator's error.
    static TdtDecoderState deepCopy(const TdtDecoderState& from);

    // Takes the output's "h_out" and "c_out" multi-arrays as the new hidden and cell states;
    // an absent one leaves its field as it was.
    void update(const platform::coreml::MLFeatureProvider& output);

private:
    TdtDecoderState() = default;
};

}  // namespace aurivox
