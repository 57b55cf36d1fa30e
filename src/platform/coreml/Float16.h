#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::coreml {

// IEEE 754 half-precision values held as their 16-bit pattern, and the conversions to and from
// 32-bit floats that the multi-arrays and the model boundary use. Narrowing rounds to nearest,
// ties to even; values beyond the half range become infinities, NaN stays NaN.
class Float16 {
public:
    static std::uint16_t fromFloat(float value);
    static float toFloat(std::uint16_t bits);

    // count values from a contiguous run to another (the planar float-to-half routine).
    static void convert(const float* source, std::uint16_t* destination, std::size_t count);
    static void convert(const std::uint16_t* source, float* destination, std::size_t count);
};

}  // namespace platform::coreml
