#include "platform/accelerate/vForce.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace platform::accelerate::vForce {

namespace {

inline std::uint32_t bitsOf(float x) {
    std::uint32_t i;
    std::memcpy(&i, &x, sizeof i);
    return i;
}

inline float floatOf(std::uint32_t i) {
    float x;
    std::memcpy(&x, &i, sizeof x);
    return x;
}

// Every decision is made on the bits, not by comparing floats, so the compiler turns the
// whole body into selects and vectorises the loops.

// ln of the positive normal float with these bits, times 2^(126 − exponentBias).
inline float logOfBits(std::uint32_t bits, int exponentBias) {
    std::uint32_t mantissaBits = (bits & 0x007FFFFFu) | 0x3F000000u;  // m in [0.5, 1)
    // Fold into [√½, √2): m − 1 stays small for the polynomial.
    const bool low = mantissaBits < 0x3F3504F3u;  // √½
    const int exponentInt = static_cast<int>((bits >> 23) & 0xFFu) - exponentBias - (low ? 1 : 0);
    const float exponent = static_cast<float>(exponentInt);
    mantissaBits = low ? mantissaBits + 0x00800000u : mantissaBits;  // doubled
    const float m = floatOf(mantissaBits) - 1.0f;
    const float z = m * m;
    float y = 7.0376836292e-2f;
    y = y * m - 1.1514610310e-1f;
    y = y * m + 1.1676998740e-1f;
    y = y * m - 1.2420140846e-1f;
    y = y * m + 1.4249322787e-1f;
    y = y * m - 1.6668057665e-1f;
    y = y * m + 2.0000714765e-1f;
    y = y * m - 2.4999993993e-1f;
    y = y * m + 3.3333331174e-1f;
    y = y * m * z;
    // ln 2 in two parts, the first exact in few bits, so e × ln 2 adds without rounding loss.
    y += exponent * -2.12194440e-4f;
    y += -0.5f * z;
    float result = m + y;
    result += exponent * 0.693359375f;
    return result;
}

inline float logOne(float x) {
    const std::uint32_t raw = bitsOf(x);
    const std::uint32_t magnitude = raw & 0x7FFFFFFFu;
    // A denormal is its mantissa bits times 2^−149: the bits converted to a (normal) float,
    // with 149 taken off the exponent after.
    const bool denormal = magnitude < 0x00800000u;
    const std::uint32_t normalised = bitsOf(static_cast<float>(static_cast<std::int32_t>(magnitude)));
    const float result = logOfBits(denormal ? normalised : raw, denormal ? 126 + 149 : 126);
    // The edges, as std::log has them: ±0 → −inf, +inf → +inf, negative or NaN → NaN.
    const bool notANumber = ((raw >> 31) != 0) | (magnitude > 0x7F800000u);
    std::uint32_t resultBits = bitsOf(result);
    resultBits = notANumber ? 0x7FC00000u : resultBits;
    resultBits = raw == 0x7F800000u ? 0x7F800000u : resultBits;
    resultBits = magnitude == 0 ? 0xFF800000u : resultBits;
    return floatOf(resultBits);
}

}  // namespace

// Built three times, for AVX-512 (sixteen lanes), AVX2 (eight) and the baseline (four), chosen
// when the program loads. None uses fused multiply-adds, so all give the same results.
// Blocks of positive normal numbers only, the common case, skip the denormals and the edges:
// about a quarter of the work, for the same values.
__attribute__((target_clones("avx512f", "avx2", "default"))) void vvlogf(float* y, const float* x, std::size_t count) {
    constexpr std::size_t block = 64;
    for (std::size_t i = 0; i < count; i += block) {
        const std::size_t n = std::min(block, count - i);
        std::uint32_t special = 0;  // not a positive normal number: below 2^−126, +inf, negative or NaN
        for (std::size_t k = 0; k < n; ++k) special |= bitsOf(x[i + k]) - 0x00800000u >= 0x7F000000u ? 1u : 0u;
        if (special == 0)
            for (std::size_t k = 0; k < n; ++k) y[i + k] = logOfBits(bitsOf(x[i + k]), 126);
        else
            for (std::size_t k = 0; k < n; ++k) y[i + k] = logOne(x[i + k]);
    }
}

// The processor's square-root instruction per element (errno handling keeps the compiler from
// vectorising the loop, which still costs a few nanoseconds a value).
void vvsqrtf(float* y, const float* x, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) y[i] = std::sqrt(x[i]);
}

}  // namespace platform::accelerate::vForce
