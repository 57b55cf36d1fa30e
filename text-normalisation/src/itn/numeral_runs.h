#pragma once

#include <string_view>

// Runs of CJK numeral characters in UTF-8 text, for the passes that turn spoken numerals into
// digits. Every numeral of these scripts is one three-byte character, so a run is a whole number
// of them; which characters belong is the caller's table. Pure and thread-safe.
namespace veve::itn::numeral_runs {

using Belongs = bool (*)(char32_t);

// The character that a valid three-byte sequence at the start of the text encodes, else 0.
char32_t three_byte_scalar(std::string_view text);

// The characters `belongs` accepts at the very end, or the very start, of the text.
std::string_view trailing(std::string_view text, Belongs belongs);
std::string_view leading(std::string_view text, Belongs belongs);

}  // namespace veve::itn::numeral_runs
