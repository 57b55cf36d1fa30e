#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Japanese decimals to digits over a whole text: 三点一四 is 3.14, マイナス二点五 -2.5. The digits
// after 点 are written one for one, zeros included. Every numeral position is tried. Pure and
// thread-safe.
namespace veve::itn::ja::decimal {

struct Decimal {
    std::string written;
    size_t replaced_bytes;
};

// The decimal that starts the text, or nothing.
std::optional<Decimal> parse_decimal_at(std::string_view text);

std::string process(std::string_view text);

}  // namespace veve::itn::ja::decimal
