#pragma once

#include <array>
#include <memory>

#include "aurivox/diarizer/lseend/LSEENDMetadata.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The recurrent memory of an LS-EEND model: six 32-bit float arrays with aligned storage.
// Each is at once a model input and the array the model writes that tensor's next value into,
// so the state advances in place with every prediction; a copy() is the only way to keep an
// older one.
//
// A value record of references: copying the record shares the arrays (two records then see
// the same memory); copy() makes fresh storage. Not locked: the owner serialises access.
struct LSEENDState {
    using Array = std::shared_ptr<platform::coreml::MLMultiArray>;

    Array encRetKv;      // [encNLayers, 1, nHeads, headDim, headDim]
    Array encRetScale;   // [encNLayers, 1]
    Array encConvCache;  // [encNLayers, 1, convKernelSize, nUnits]
    Array cnnWindow;     // [1, nUnits, 2 × convDelay]
    Array decRetKv;      // [decNLayers, maxNspks, nHeads, headDim, headDim]
    Array decRetScale;   // [decNLayers, 1]

    LSEENDState(Array encRetKv, Array encRetScale, Array encConvCache, Array cnnWindow, Array decRetKv,
                Array decRetScale);

    // A zero-filled state of the record's shapes, allocated in field order. The record is
    // checked first (LSEENDMetadata::validate, whose error is thrown before anything is
    // allocated); allocation failures are thrown unchanged.
    static LSEENDState make(const LSEENDMetadata& metadata);

    // A deep copy: fresh aligned arrays of the same shapes and types holding the same values
    // (both layouts honoured). On an allocation failure nothing is returned.
    LSEENDState copy() const;
    // The values of every array into the target's arrays, which keep their own storage.
    void copy(LSEENDState& to) const;
    // Every element of the six arrays becomes 0.
    void reset();

    // The six arrays in field order.
    std::array<Array, 6> arrays() const { return {encRetKv, encRetScale, encConvCache, cnnWindow, decRetKv, decRetScale}; }
};

}  // namespace aurivox
