#pragma once

#include <optional>
#include <string>
#include <string_view>

// Hindi written dates for speech, always spoken day, month, year with the romanised Hindi month
// names: decades ("1990s" is "ek hazaar nau sau nabbe ka dashak"), a day and an English month
// name ("15th August 2024"), an English month name and a day ("August 15, 2024"), and day, month
// and year in digits ("15/08/2024"). Pure and thread-safe.
namespace veve::tn::hi::date {

std::optional<std::string> parse(std::string_view span);
// A day and a month with a slash and no year ("15/08" is "pandrah agast").
std::optional<std::string> parse_day_and_month(std::string_view span);
// A date written year first, its month and day of two digits each and one the calendar has
// ("2024-03-05" is "paanch march do hazaar chaubees"): the first readings ask about a
// word of its own; parse leaves it alone.
std::optional<std::string> parse_year_first(std::string_view span);

// A day, an English month name and an optional four-digit year, and no other word.
std::optional<std::string> parse_day_month_year(std::string_view span);

// An English month name, a day and an optional year.
std::optional<std::string> parse_month_day_year(std::string_view span);

}  // namespace veve::tn::hi::date
