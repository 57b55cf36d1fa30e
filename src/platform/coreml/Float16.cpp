#include "platform/coreml/Float16.h"

#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::coreml {

namespace {

#if defined(__x86_64__)
// The processor's own narrowing (F16C), eight values at a time: it rounds to nearest, ties to
// even, gives infinities beyond the half range and keeps a NaN quiet with the top of its payload,
// exactly as fromFloat does, whatever the rounding mode or flush settings in force. (Its widening
// would quiet a signalling NaN, which toFloat keeps as it is, so widening stays as it is.)
bool float16HasF16c() {
    static const bool has = __builtin_cpu_supports("avx") && __builtin_cpu_supports("f16c");
    return has;
}

__attribute__((target("avx,f16c"))) std::size_t float16NarrowEight(const float* source, std::uint16_t* destination,
                                                                  std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i halves = _mm256_cvtps_ph(_mm256_loadu_ps(source + i), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), halves);
    }
    return i;
}

#endif

}  // namespace

std::uint16_t Float16::fromFloat(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t sign = (bits >> 16) & 0x8000u;
    const std::uint32_t exponent = (bits >> 23) & 0xFFu;
    std::uint32_t mantissa = bits & 0x7FFFFFu;

    if (exponent == 0xFFu) {  // infinity or NaN; keep NaN quiet and non-zero
        return static_cast<std::uint16_t>(sign | 0x7C00u | (mantissa ? 0x200u | (mantissa >> 13) : 0u));
    }
    const int unbiased = static_cast<int>(exponent) - 127;
    if (unbiased > 15) return static_cast<std::uint16_t>(sign | 0x7C00u);  // overflow to infinity

    if (unbiased >= -14) {  // normal half
        std::uint32_t half = sign | (static_cast<std::uint32_t>(unbiased + 15) << 10) | (mantissa >> 13);
        const std::uint32_t rest = mantissa & 0x1FFFu;
        // Round to nearest, ties to even; a carry out of the mantissa correctly bumps the
        // exponent (and the largest finite value rounds up to infinity).
        if (rest > 0x1000u || (rest == 0x1000u && (half & 1u))) ++half;
        return static_cast<std::uint16_t>(half);
    }
    if (unbiased < -25) return static_cast<std::uint16_t>(sign);  // below half the smallest subnormal

    // Subnormal half: shift the full significand (implicit 1 included) into place.
    mantissa |= 0x800000u;
    const int shift = -unbiased - 1;  // 14 .. 24
    std::uint32_t half = mantissa >> shift;
    const std::uint32_t rest = mantissa & ((1u << shift) - 1u);
    const std::uint32_t halfway = 1u << (shift - 1);
    if (rest > halfway || (rest == halfway && (half & 1u))) ++half;
    return static_cast<std::uint16_t>(sign | half);
}

float Float16::toFloat(std::uint16_t bits) {
    const std::uint32_t sign = static_cast<std::uint32_t>(bits & 0x8000u) << 16;
    const std::uint32_t exponent = (bits >> 10) & 0x1Fu;
    std::uint32_t mantissa = bits & 0x3FFu;
    std::uint32_t result;
    if (exponent == 0x1Fu) {
        result = sign | 0x7F800000u | (mantissa << 13);
    } else if (exponent != 0) {
        result = sign | ((exponent + 112u) << 23) | (mantissa << 13);
    } else if (mantissa == 0) {
        result = sign;
    } else {  // subnormal: normalise
        int e = -1;
        do {
            ++e;
            mantissa <<= 1;
        } while ((mantissa & 0x400u) == 0);
        result = sign | (static_cast<std::uint32_t>(112 - e) << 23) | ((mantissa & 0x3FFu) << 13);
    }
    return std::bit_cast<float>(result);
}

void Float16::convert(const float* source, std::uint16_t* destination, std::size_t count) {
    std::size_t i = 0;
#if defined(__x86_64__)
    if (float16HasF16c()) i = float16NarrowEight(source, destination, count);
#endif
    for (; i < count; ++i) destination[i] = fromFloat(source[i]);
}

void Float16::convert(const std::uint16_t* source, float* destination, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) destination[i] = toFloat(source[i]);
}

}  // namespace platform::coreml
