#pragma once

#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// Operations the speech package adds to the platform's multi-array. None takes a lock: the
// caller must own the arrays while they run.

// Touches the first and the last element, so the storage is resident before a model reads
// it. An array without elements is left alone.
void prefetchToNeuralEngine(const platform::coreml::MLMultiArray& array);

}  // namespace aurivox
