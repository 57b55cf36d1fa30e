#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::coreml {

// The element types of a multi-array. The numeric values are the platform's codes, which the
// speech package compares and logs: the low byte pair is the element width in bits, the high
// part the kind (0x10000 floating point, 0x20000 integer).
enum class MLMultiArrayDataType : int {
    float16 = 0x10010,  // 65552
    float32 = 0x10020,  // 65568
    float64 = 0x10040,  // 65600, the platform's "double"
    int32 = 0x20020,    // 131104
};

// Bytes per element: 2, 4, 8, 4.
std::size_t elementByteCount(MLMultiArrayDataType dataType);

// "float16", "float32", "float64", "int32".
std::string toString(MLMultiArrayDataType dataType);

// The type of a name as toString writes it ("double" is accepted for float64), or none.
std::optional<MLMultiArrayDataType> dataTypeNamed(std::string_view name);

// The type of a platform code, or none for a code no type has.
std::optional<MLMultiArrayDataType> dataTypeWithCode(int code);

}  // namespace platform::coreml
