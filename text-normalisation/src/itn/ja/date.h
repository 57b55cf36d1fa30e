#pragma once

#include <string>
#include <string_view>

// Japanese dates to digits over a whole text: the number before 世紀, 年代, 年, 月 and 日 in plain
// digits (二千二十四年 is 2024年), and から ranges of days, months and decades with 〜 (三から五日 is
// 3〜5日). Weekday names stay words (月曜日). Pure and thread-safe.
namespace veve::itn::ja::date {

// The text with the numeral run before every occurrence of the suffix converted.
std::string process_suffix(std::string_view text, std::string_view suffix);

std::string process(std::string_view text);

}  // namespace veve::itn::ja::date
