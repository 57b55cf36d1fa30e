#pragma once

#include <vector>

#include "platform/coreml/MLMultiArray.h"

namespace aurivox::detail {

// Every logical element of the array as a 32-bit float, in row-major order: one block copy
// for a packed float array, element by element otherwise.
std::vector<float> floatValues(const platform::coreml::MLMultiArray& array);

}  // namespace aurivox::detail
