#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// English dates and years for speech: decades ("1980s" is "nineteen eighties"), word dates
// ("January 5, 2024" is "january fifth, twenty twenty four"; "5 Jan 2024" "the fifth of january
// twenty twenty four"), numeric dates with two equal separators (month first unless the first
// number is above 12), quarters ("3Q2024"), era years ("500 BC") and bare years ("1984"). Month
// names are spoken in lower case; "AD" and "BC" in capitals. Pure and thread-safe.
namespace veve::tn::en::date {

std::optional<std::string> parse(std::string_view span);

// A year as it is spoken: "nineteen eighty four", "eighteen oh five", "two thousand five",
// "nineteen hundred", "two thousand".
std::string verbalize_year(uint32_t year);

// The word-date and numeric-date rules of parse, each on its own.
std::optional<std::string> parse_word_date(std::string_view text);
std::optional<std::string> parse_numeric_date(std::string_view text);
// A month and a day with a slash between them and no year, as English writes them ("3/4" is
// "march fourth"); none for a day the month never has.
std::optional<std::string> parse_month_and_day(std::string_view text);
// A month and a year with a slash between them ("9/1990" is "september nineteen ninety").
std::optional<std::string> parse_month_and_year(std::string_view text);

// "Jan", "sept.", "DECEMBER": the spoken month name.
std::optional<std::string_view> parse_month(std::string_view text);
// "5", "05", "21st", "1th": the day 1 to 31; the suffix need not fit the number.
std::optional<uint32_t> parse_day(std::string_view text);
// The year of a numeric date: "05" is "zero five", "84" "eighty four", four digits a year.
std::optional<std::string> parse_year_field(std::string_view text);

// The day ordinals 1 to 31 ("twenty first"); another n gives its words and "th".
std::string ordinal_word(uint32_t n);
// 1 "january" to 12 "december".
std::optional<std::string_view> month_num_name(uint32_t n);
// "eighty" is "eighties", "hundred" "hundreds"; words that name no decade have none.
std::optional<std::string_view> pluralize_decade_word(std::string_view word);

// The date words with the year after a comma or a space; without a year, the date words.
std::string with_year(std::string_view date_words, const std::optional<std::string>& year_words, bool comma);

}  // namespace veve::tn::en::date
