#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Chinese numerals to Arabic digits: the reading of one group below 万, of a whole run of
// numerals, the writers of a run in digits, and the chain's last pass, which rewrites every run
// that the earlier passes left. Pure and thread-safe.
namespace veve::itn::zh::cardinal {

// One group, 0 to 9999: 千, 百 and 十 at most once each and in that order, each after at most one
// digit, then at most one units digit; one 零 may lead and one may follow 千 or 百.
std::optional<int64_t> parse_sub_wan(std::u32string_view group);

// A whole run of numerals, split at its first 亿 and the first 万 on either side of it; nothing
// for a text with any other character or with large units only.
std::optional<int64_t> zh_to_number(std::string_view run);

// The digits grouped by three with ",".
std::string format_with_commas(int64_t value);

// A run in digits with separators; a final 万 or 亿 stays, as written, after the number before it.
std::optional<std::string> format_zh_cardinal(std::string_view run);
// The same in plain digits; a number that does not end in its large unit is written whole.
std::optional<std::string> format_zh_ordinal(std::string_view run);
// zh_to_number in plain digits.
std::optional<std::string> format_zh_money(std::string_view run);

// Every run of numerals that format_zh_cardinal reads, rewritten, except a run right after an
// ASCII digit; the rest copied.
std::string replace_zh_numbers(std::string_view text);

}  // namespace veve::itn::zh::cardinal
