#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// French written dates for speech, day first: "14/07/1789" is "quatorze juillet mille sept cent
// quatre-vingt-neuf", "1er mai" "premier mai", "1980s" "les annees mille neuf cent
// quatre-vingts".
namespace veve::tn::fr::date {

std::optional<std::string> parse(std::string_view span);
// A day and a month with a slash and no year ("12/05" is "douze mai").
std::optional<std::string> parse_day_and_month(std::string_view span);
// A month and a year with a slash between them ("9/1990").
std::optional<std::string> parse_month_and_year(std::string_view span);
// A date written year first, its month and day of two digits each and one the calendar has
// ("2024-03-05" is "cinq mars deux mille vingt-quatre"): the first readings ask about a
// word of its own; parse leaves it alone.
std::optional<std::string> parse_year_first(std::string_view span);

// "zero" for 0, otherwise the cardinal words of the year.
std::string verbalize_year(uint32_t year);

// A day (1 to 31, with "er", "eme" or "e" after it) and a French month name, and an optional
// four-digit year; the span holds these words and no others.
std::optional<std::string> parse_french_date(std::string_view span);

}  // namespace veve::tn::fr::date
