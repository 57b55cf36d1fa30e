#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// German written dates for speech, the day as an ordinal: a decade ("1990s"), a day and a German
// month ("5. Mai 2024"), an English month first ("January 5, 2024") and day, month and year in
// digits ("05.03.2024", "5/3/2024", "5-3-2024"), or without the year ("03.10."), each as "fuenfter mai zweitausendvierundzwanzig".
// A month may be written with its umlaut ("3. März"). Every shape answers only for a span of its
// own words. Pure and thread-safe.
namespace veve::tn::de::date {

// "null" for 0, the years 1100 to 1999 in hundreds ("neunzehnhundertachtundneunzig"), else the
// number words of the year.
std::string verbalize_year(uint32_t year);

std::optional<std::string> parse(std::string_view span);
// A day and a month in digits, each with its point and no year ("03.10." is "dritter oktober").
std::optional<std::string> parse_day_and_month(std::string_view span);
// A month and a year with a slash between them ("9/1990").
std::optional<std::string> parse_month_and_year(std::string_view span);
// A date written year first, its month and day of two digits each and one the calendar has
// ("2024-03-05" is "fuenfter maerz zweitausendvierundzwanzig"): the first readings ask about a
// word of its own; parse leaves it alone.
std::optional<std::string> parse_year_first(std::string_view span);

}  // namespace veve::tn::de::date
