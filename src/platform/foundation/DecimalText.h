#pragma once

#include <string>

namespace platform::foundation {

// A double as the platform's default text conversion writes it: the shortest digits that
// read back to the same value, with ".0" on whole numbers ("48000.0", "12.5"), exponent form
// outside 1e-4 ≤ |x| < 1e16 ("1e+16", "1e-05"), and "inf", "-inf", "nan".
std::string decimalText(double value);

}  // namespace platform::foundation
