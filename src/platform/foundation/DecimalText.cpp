/*
 * Writes a float or double as the shortest text that reads back to the same value. Both overloads
 * run one template and differ only in the bound at which exponent form takes over. NaN and the
 * infinities are answered first, then the magnitude picks scientific or fixed form.
 */
#include "platform/foundation/DecimalText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform::foundation {

namespace {

template <typename Number>
std::string shortestText(Number value, Number upperBound) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    const Number magnitude = std::fabs(value);
    char buffer[64];
    // Zero is kept out of the exponent branch, so it comes out as "0.0", although it lies below
    // 1e-4.
    if (magnitude != 0 && (magnitude < Number(1e-4) || magnitude >= upperBound)) {
        // Shortest digits in scientific form, then the exponent written with a sign and at
        // least two digits.
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
        (void)error;
        std::string text(buffer, end);
        const auto e = text.find('e');
        std::string mantissa = text.substr(0, e);
        // atoi reads past the sign: for 1e-5 the text is "1e-05", the mantissa "1" and the
        // exponent -5, which gives the tail "e-05".
        int exponent = std::atoi(text.c_str() + e + 1);
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return mantissa + tail;
    }
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    (void)error;
    std::string text(buffer, end);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

}  // namespace

std::string decimalText(double value) { return shortestText(value, 1e16); }

std::string decimalText(float value) { return shortestText(value, 16777216.0f); }

}  // namespace platform::foundation
