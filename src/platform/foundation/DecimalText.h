#pragma once

#include <string>

namespace platform::foundation {

// A double as the platform's default text conversion writes it: the shortest digits that
// read back to the same value, with ".0" on whole numbers ("48000.0", "12.5"), exponent form
// outside 1e-4 ≤ |x| < 1e16 ("1e+16", "1e-05"), and "inf", "-inf", "nan".
std::string decimalText(double value);

// A 32-bit float the same way: the shortest digits that read back to the same float ("0.84",
// "4.0", "0.1"), exponent form outside 1e-4 ≤ |x| < 2^24 ("1.6777218e+07", "1e-05"), and
// "inf", "-inf", "nan". The float's own digits, not those of its widened double ("0.84", not
// "0.8399999737739563").
std::string decimalText(float value);

}  // namespace platform::foundation
