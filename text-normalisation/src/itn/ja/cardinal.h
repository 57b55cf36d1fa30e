#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Kanji numerals to Arabic digits, the numeral vocabulary that every Japanese spoken-to-written
// pass shares, and the last pass of the chain. Seventeen characters are numerals: the digits 〇
// 零 一 to 九, the small units 十 百 千 and the large units 万 億 兆. Runs are found on whole
// characters of valid UTF-8 and everything else is copied byte for byte. Pure and thread-safe.
namespace veve::itn::ja::cardinal {

// The value of a numeral character, or nothing for any other character.
std::optional<int64_t> numeral_value(char32_t scalar);
bool is_numeral(char32_t scalar);
// The numerals themselves, each once.
std::span<const char32_t> numerals();
// The eleven characters whose role is digit (〇, 零, 一 to 九).
bool is_digit_character(char32_t scalar);

// The numeral characters at the very end (start) of a text: empty when it does not end (start)
// with one.
std::string_view trailing_run(std::string_view text);
std::string_view leading_run(std::string_view text);
// The digit characters at the very start of a text.
std::string_view leading_digit_characters(std::string_view text);

// One group below 万 (0 to 9999): at most one each of 千, 百 and 十 in that order, each with an
// optional digit character before it, and at most one digit character at the end.
std::optional<int64_t> parse_sub_man(std::u32string_view group);

// The value of a whole numeral text, large units in descending order, each at most once with a
// full group before it; nothing for anything else (digit-by-digit 二〇二四 included).
std::optional<int64_t> kanji_to_number(std::string_view text);

// Decimal digits grouped by three with "," (1000 is "1,000").
std::string format_with_commas(int64_t value);

// The last pass: every numeral run that converts is written with commas. A run right after an
// ASCII digit stays as written, so that no two numbers are glued into one (3万 is no 310,000).
std::string replace_kanji_numbers(std::string_view text);

// Appends the text with its trailing numeral run written in plain digits when the run converts,
// else the text as it is: the step the date, time and ordinal passes take before a unit word.
void append_converting_trailing_run(std::string& out, std::string_view text);

// The text with the run that ends right before each `marker` converted, except where `keeps`,
// given the text and the marker's offset, says to leave it as written.
std::string convert_runs_before(std::string_view text, std::string_view marker,
                                bool (*keeps)(std::string_view text, size_t at) = nullptr);

// Appends a numeral run in plain digits when it converts, else as written.
void append_run(std::string& out, std::string_view run);

}  // namespace veve::itn::ja::cardinal
