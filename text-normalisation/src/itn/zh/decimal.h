#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Chinese decimals spoken with 点 or 點 (三点五 to 3.5), the integer part grouped with commas, the
// fraction digit by digit; 负 or 負 before one writes "-". Pure and thread-safe.
namespace veve::itn::zh::decimal {

// A decimal read at the start of a text: what it is written as and how many bytes it replaces.
struct DecimalMatch {
    std::string written;
    size_t length = 0;
};

// The decimal that starts the text: numerals, the first point of the text, then digit
// characters; nothing when the text does not start with one.
std::optional<DecimalMatch> parse_decimal_at(std::string_view text);

std::string process(std::string_view text);

}  // namespace veve::itn::zh::decimal
