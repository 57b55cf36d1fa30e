#pragma once

#include <cstddef>

// Whole-array elementary functions (the platform's vForce routines), single precision.
namespace platform::accelerate::vForce {

// y[i] = ln(x[i]), natural logarithm, for `count` elements; y may be x. Within 2 units in the
// last place of the exact value over all positive floats, denormals included, and exactly
// −inf for ±0, NaN for negative numbers and NaN, +inf for +inf, as std::log gives. Built as a
// branch-free polynomial the compiler vectorises (Cephes' logf: the exponent split off,
// the mantissa folded into [√½, √2), a degree-9 polynomial in m − 1), several times faster
// than calling std::log per element.
void vvlogf(float* y, const float* x, std::size_t count);

// y[i] = √x[i], correctly rounded as std::sqrt gives it (NaN for negative numbers), for `count`
// elements; y may be x.
void vvsqrtf(float* y, const float* x, std::size_t count);

}  // namespace platform::accelerate::vForce
