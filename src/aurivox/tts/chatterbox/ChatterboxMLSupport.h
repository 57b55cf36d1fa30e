#pragma once

#include <cstdint>
#include <vector>

#include "platform/coreml/MLMultiArray.h"
#include "platform/coreml/MLState.h"

namespace aurivox {

// The Core ML array helpers both Chatterbox synthesizers share.
namespace ChatterboxMLSupport {

// The elements of a float16 or float32 array as floats in logical row-major order, honouring
// the strides of the outer dimensions; each innermost run is converted or copied in one call.
// Throws ChatterboxError::processingFailed "innermost stride [a, b] unsupported" when the last
// stride is not 1, "unexpected MLMultiArray dataType <code>" for another element type.
std::vector<float> floatBuffer(const platform::coreml::MLMultiArray& array);

// Copies a prefill's key and value caches into a stateful decode model's state: for each layer
// l, values [l × elements, (l + 1) × elements) of kvK (kvV) go, as float16, into the state
// buffer "kv_k_<l>" ("kv_v_<l>") from its start, in logical element order. Throws what
// floatBuffer throws, MLModelError for a state the model does not declare, and
// ChatterboxError::processingFailed when a cache holds fewer than layerCount × elements values
// or a state buffer fewer than elements, so nothing is read or written past either end.
void seedState(platform::coreml::MLState& state, const platform::coreml::MLMultiArray& kvK,
               const platform::coreml::MLMultiArray& kvV, std::int64_t layerCount, std::int64_t elements);

}  // namespace ChatterboxMLSupport

}  // namespace aurivox
