/*
 * Converts between colour text and three fractions of full intensity. normalize chains the two
 * directions, parsing with components and writing with string, so "ff453b" comes out as "#FF453B".
 */
#include "core/config/HexColor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace mirelo {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// NaN is caught first because clamp would let it through and casting it to int is undefined.
// Clamping before the cast keeps the result to two hexadecimal digits: 0.5 gives 127.5, rounds to
// 128 and prints as 80.
int byteOf(double component) {
    if (std::isnan(component)) return 0;
    return static_cast<int>(std::clamp(std::round(component * 255.0), 0.0, 255.0));
}

}  // namespace

std::optional<HexColor::Components> HexColor::components(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0) return std::nullopt;
        // Each digit shifts in four bits, so six digits fill 24 of the 32 bits and cannot
        // overflow.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return Components{((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

std::string HexColor::string(double r, double g, double b) {
    // Exactly "#", six digits and the terminator, which relies on byteOf staying within 255.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", byteOf(r), byteOf(g), byteOf(b));
    return buffer;
}

std::string HexColor::normalize(std::string_view text, std::string_view fallback) {
    const auto parts = components(text);
    if (!parts) return std::string(fallback);
    return string(parts->r, parts->g, parts->b);
}

}  // namespace mirelo
