#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The pieces of a written date that the German, Spanish and French date classes read alike; each
// language speaks what they find with its own words.
namespace veve::tn::date_reading {

inline constexpr std::array<std::string_view, 4> ENGLISH_DAY_SUFFIXES{"st", "nd", "rd", "th"};

// The text without the sentence marks ("!", ",", ".", "?") that end it.
std::string_view without_trailing_marks(std::string_view text);

// The text with each suffix in turn taken off its end as often as it is there.
std::string_view without_suffixes(std::string_view text, std::span<const std::string_view> suffixes);

// The day of digits alone, 1 to 31.
std::optional<uint32_t> day_of(std::string_view digits);

// The year of a decade written with four digits and "s": 1990 for "1990s"; nothing below 1000 or
// off a multiple of ten.
std::optional<uint32_t> decade_year(std::string_view span);

struct EnglishDate {
    size_t month;  // 0 for January
    uint32_t day;
    // What stands for the year after the day, trimmed and without its trailing marks; it may
    // hold other than digits.
    std::optional<std::string_view> year;
};

// An English month first, in lower case: "march 5", "march 5th, 2024", "march 5 2024".
std::optional<EnglishDate> english_month_first(std::string_view lower);

struct NumericDate {
    uint32_t day;
    uint32_t month;
    uint32_t year;
};

// A day (1 to 31) and a month (1 to 12) of one or two digits each with `separator` between them
// and no year ("12/05"; with `final_point`, German "03.10."), or nothing.
struct DayAndMonth {
    uint32_t day;
    uint32_t month;
};
std::optional<DayAndMonth> day_and_month(std::string_view span, char separator, bool final_point);

// A month (1 to 12, one or two digits) and a year of four digits from 1900 to 2099 with a slash
// between them ("9/1990", "12/2025"), or nothing.
struct MonthAndYear {
    uint32_t month;
    uint32_t year;
};
std::optional<MonthAndYear> month_and_year(std::string_view span);

// Day, month and year in digits between slashes, or between two hyphens; with `full_stops`, two
// full stops come first ("5.3.2024").
std::optional<NumericDate> numeric(std::string_view span, bool full_stops);

// A year of four digits (1000 to 9999), a month of two and a day of two with hyphens between them
// ("2024-03-05"), the month 01 to 12 and the day one the month has in that year (29 February
// only in a leap year), or nothing.
std::optional<NumericDate> year_first(std::string_view span);

}  // namespace veve::tn::date_reading
