#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Spanish written dates for speech, four shapes: a decade ("1990s" is "los anos mil novecientos
// noventa"), a day-and-month phrase ("5 de mayo de 2024"), an English month-first date
// ("January 5, 2024") and a numeric day/month/year date ("05/03/2024"). Every shape answers only
// for a span of its own words. Pure and thread-safe.
namespace veve::tn::es::date {

std::optional<std::string> parse(std::string_view span);
// A day and a month with a slash and no year ("12/05" is "doce de mayo").
std::optional<std::string> parse_day_and_month(std::string_view span);
// A month and a year with a slash between them ("9/1990").
std::optional<std::string> parse_month_and_year(std::string_view span);
// A date written year first, its month and day of two digits each and one the calendar has
// ("2024-03-05" is "cinco de marzo de dos mil veinticuatro"): the first readings ask about a
// word of its own; parse leaves it alone.
std::optional<std::string> parse_year_first(std::string_view span);

// "cero" for 0, else the number words of the year.
std::string verbalize_year(uint32_t year);

}  // namespace veve::tn::es::date
