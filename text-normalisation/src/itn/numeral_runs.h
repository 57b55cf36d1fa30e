#pragma once

#include <string_view>

// Runs of CJK numeral characters in UTF-8 text, for the passes that turn spoken numerals into
// digits. Every numeral of these scripts is one three-byte character, so a run is a whole number
// of them; which characters belong is the caller's table. Pure and thread-safe.
namespace veve::itn::numeral_runs {

using Belongs = bool (*)(char32_t);

// The character that a valid three-byte sequence at the start of the text encodes, else 0.
// Inline, as the passes ask it at nearly every character.
inline char32_t three_byte_scalar(std::string_view text) {
    if (text.size() < 3) return 0;
    const auto b0 = static_cast<unsigned char>(text[0]);
    const auto b1 = static_cast<unsigned char>(text[1]);
    const auto b2 = static_cast<unsigned char>(text[2]);
    if ((b0 & 0xF0) != 0xE0 || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return 0;
    return static_cast<char32_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

// The characters `belongs` accepts at the very end, or the very start, of the text.
std::string_view trailing(std::string_view text, Belongs belongs);
std::string_view leading(std::string_view text, Belongs belongs);

}  // namespace veve::itn::numeral_runs
