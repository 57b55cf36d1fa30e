#pragma once

#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// Operations the speech package adds to the platform's multi-array. None takes a lock: the
// caller must own the arrays while they run.

// Touches the first and the last element, so the storage is resident before a model reads
// it. An array without elements is left alone.
void prefetchToNeuralEngine(const platform::coreml::MLMultiArray& array);

// Sets every logical element to the value. A contiguous array (no padded rows) is filled in
// one pass: all bytes cleared for 0, else the value's int32, double or float form written
// over every element; float16 arrays and padded arrays are filled element by element through
// subscripting, so padding is never written.
void resetData(platform::coreml::MLMultiArray& array, double value);

// Gives the array the values of another. When both have one type, shape and strides and the
// receiver is contiguous the source's storage is moved over in one block (overlap allowed);
// otherwise the receiver's count of values is read from the source by linear index and written
// at the same indices. Throws MLModelError when the source has fewer elements than that.
void copyData(platform::coreml::MLMultiArray& array, const platform::coreml::MLMultiArray& from);

}  // namespace aurivox
