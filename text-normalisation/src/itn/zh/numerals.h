#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The thirty-five numeral characters every Chinese spoken-to-written pass shares (ordinary,
// financial and traditional forms of the digits, 十, 百, 千, 万 and 亿), and stepping over UTF-8
// text one scalar at a time. The passes compare scalars but copy bytes, so text they do not
// rewrite comes out exactly as it went in, malformed bytes included. Pure and thread-safe.
namespace veve::itn::zh::numerals {

// The value of a numeral (0 to 9 for a digit, 10, 100, 1000, 10^4 or 10^8 for a unit), or
// nothing for any other scalar.
std::optional<int64_t> value(char32_t scalar);

bool is_numeral(char32_t scalar);
// The numerals themselves, each once.
std::span<const char32_t> numerals();
// One of the twenty-five whose value is 0 to 9.
bool is_digit(char32_t scalar);
// 万, 萬, 亿 or 億.
bool is_large_unit(char32_t scalar);

// The scalar that starts at byte `at` and its length in bytes (a malformed byte is U+FFFD, one
// byte long). `at` is below text.size().
char32_t scalar_at(std::string_view text, size_t at, size_t& length);
// The byte at which the scalar ending at byte `end` (above 0) starts.
size_t scalar_start_before(std::string_view text, size_t end);
// The scalars of a text.
std::u32string decode(std::string_view text);
void append(std::string& out, char32_t scalar);

// The byte at which the numerals at the very end of the text begin (text.size() when it does not
// end in one); with `digits_only`, the run stops at a unit.
size_t trailing_run_start(std::string_view text, bool digits_only = false);
// The byte length of the numerals at the very start of the text.
size_t leading_run_length(std::string_view text);

}  // namespace veve::itn::zh::numerals
