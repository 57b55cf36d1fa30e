/*
 * Takes written dates apart into numbers and leaves the wording to the callers. Each reader gives
 * nothing where a span does not fit its form, so a caller can go on to another one. The readers
 * share no state, and the views they return, such as the year of an EnglishDate, point into the
 * caller's characters and last no longer than those. Only year_first holds the day against the
 * length of its month; the other readers take 31 in any month.
 */
#include "tn/date_reading.h"

#include "ascii.h"
#include "text.h"

#include <algorithm>
#include <vector>

namespace veve::tn::date_reading {
namespace {

// The index is the month number given back, so the order is fixed. No name begins another, so at
// most one can match.
constexpr std::array<std::string_view, 12> ENGLISH_MONTHS{"january", "february", "march",     "april",
                                                          "may",     "june",     "july",      "august",
                                                          "september", "october", "november", "december"};

// The days of the month (1 to 12) in the year of the Gregorian calendar.
uint32_t days_in_month(uint32_t year, uint32_t month) {
    constexpr std::array<uint32_t, 12> DAYS{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must already be known to be 1 to 12, as it indexes the table.
    return month == 2 && leap ? 29 : DAYS[month - 1];
}

}  // namespace

// Marks go in any order and number: "5.?!" becomes "5", and a text of marks alone becomes empty.
std::string_view without_trailing_marks(std::string_view text) {
    while (!text.empty() && (text.back() == '!' || text.back() == ',' || text.back() == '.' || text.back() == '?'))
        text.remove_suffix(1);
    return text;
}

// One pass in the order of the list: with "st" before "th", "5thst" becomes "5" but "5stth" stops
// at "5st". A suffix must not be empty, or its loop would never end.
std::string_view without_suffixes(std::string_view text, std::span<const std::string_view> suffixes) {
    for (const std::string_view suffix : suffixes) {
        while (text.ends_with(suffix)) text.remove_suffix(suffix.size());
    }
    return text;
}

std::optional<uint32_t> day_of(std::string_view digits) {
    if (!ascii::is_digits(digits)) return std::nullopt;
    const std::optional<uint32_t> day = ascii::parse_uint32(digits);
    if (!day || *day < 1 || *day > 31) return std::nullopt;
    return day;
}

std::optional<uint32_t> decade_year(std::string_view span) {
    // The exact length comes first, so that the four digits can be cut out and "1990s." declines.
    if (span.size() != 5 || span.back() != 's' || !ascii::is_digits(span.substr(0, 4))) return std::nullopt;
    const uint32_t year = *ascii::parse_uint32(span.substr(0, 4));
    // "0990s" falls to the first test, "1995s" to the second.
    if (year <= 999 || year % 10 != 0) return std::nullopt;
    return year;
}

// "march 5th, 2024" leaves "5th, 2024" after the name; the comma parts it into "5th" and " 2024",
// which gives month 2, day 5 and year "2024".
std::optional<EnglishDate> english_month_first(std::string_view lower) {
    for (size_t month = 0; month < ENGLISH_MONTHS.size(); ++month) {
        const std::string_view name = ENGLISH_MONTHS[month];
        if (!lower.starts_with(name)) continue;
        std::string_view rest = lower.substr(name.size());
        // The name must end here: "mayor" begins with "may" but is no month.
        if (!rest.empty() && rest.front() != ' ' && rest.front() != ',') continue;
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.remove_prefix(1);
        if (rest.empty()) return std::nullopt;
        std::string_view day_part = rest;
        std::optional<std::string_view> year_part;
        // A comma ends the day whatever follows it, so "march 5, at noon" has the year "at noon",
        // and "march 5," one that is present but empty.
        if (const size_t comma = rest.find(','); comma != std::string_view::npos) {
            day_part = rest.substr(0, comma);
            year_part = rest.substr(comma + 1);
        } else if (const size_t blank = rest.find(' '); blank != std::string_view::npos) {
            // Without a comma, a blank parts day and year only before exactly four digits;
            // otherwise the whole rest has to pass as the day.
            const std::string_view first = without_suffixes(rest.substr(0, blank), ENGLISH_DAY_SUFFIXES);
            const std::string_view second = without_trailing_marks(rest.substr(blank + 1));
            if (ascii::is_digits(first) && second.size() == 4 && ascii::is_digits(second)) {
                day_part = rest.substr(0, blank);
                year_part = second;
            }
        }
        const std::optional<uint32_t> day = day_of(without_suffixes(text::trim_view(day_part), ENGLISH_DAY_SUFFIXES));
        if (!day) return std::nullopt;
        if (year_part) year_part = without_trailing_marks(text::trim_view(*year_part));
        return EnglishDate{month, *day, year_part};
    }
    return std::nullopt;
}

std::optional<DayAndMonth> day_and_month(std::string_view span, char separator, bool final_point) {
    std::string_view text = text::trim_view(span);
    if (final_point) {
        if (!text.ends_with('.')) return std::nullopt;
        // Only the last point goes: "03.10." becomes "03.10", which the search below parts into
        // "03" and "10".
        text.remove_suffix(1);
    }
    const size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view day = text.substr(0, at), month = text.substr(at + 1);
    // A second separator ends up in the month and fails here: "1.2.3" has the month "2.3".
    if (day.empty() || month.empty() || day.size() > 2 || month.size() > 2 || !ascii::is_digits(day) || !ascii::is_digits(month))
        return std::nullopt;
    const uint32_t d = *ascii::parse_uint32(day), m = *ascii::parse_uint32(month);
    if (d < 1 || d > 31 || m < 1 || m > 12) return std::nullopt;
    return DayAndMonth{d, m};
}

std::optional<MonthAndYear> month_and_year(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view month = text.substr(0, slash), year = text.substr(slash + 1);
    // "12/05/2024" declines, as its year would be "05/2024".
    if (month.empty() || month.size() > 2 || year.size() != 4 || !ascii::is_digits(month) || !ascii::is_digits(year))
        return std::nullopt;
    const uint32_t m = *ascii::parse_uint32(month), y = *ascii::parse_uint32(year);
    if (m < 1 || m > 12 || y < 1900 || y > 2099) return std::nullopt;
    return MonthAndYear{m, y};
}

std::optional<NumericDate> numeric(std::string_view span, bool full_stops) {
    const auto count = [&](char c) { return std::count(span.begin(), span.end(), c); };
    char separator = 0;
    // The first separator that fits decides, with no second try: "1/2" is taken as slashed and
    // then declines for its two pieces.
    if (full_stops && count('.') == 2) {
        separator = '.';
    } else if (count('/') > 0) {
        separator = '/';
    } else if (count('-') == 2) {
        separator = '-';
    } else {
        return std::nullopt;
    }
    const std::vector<std::string_view> pieces = ascii::split(span, separator);
    // A day and a month have one or two digits: "1.001.000" is a number grouped by thousands.
    if (pieces.size() != 3 || pieces[0].size() > 2 || pieces[1].size() > 2) return std::nullopt;
    std::array<uint32_t, 3> values{};
    for (size_t i = 0; i < 3; ++i) {
        if (!ascii::is_digits(pieces[i])) return std::nullopt;
        // The year may have any number of digits, so the parse can fail; "5.3.24" gives the year
        // 24 as it stands.
        const std::optional<uint32_t> value = ascii::parse_uint32(pieces[i]);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    const auto [day, month, year] = values;
    if (day < 1 || day > 31 || month < 1 || month > 12) return std::nullopt;
    return NumericDate{day, month, year};
}

std::optional<NumericDate> year_first(std::string_view span) {
    if (span.size() != 10 || span[4] != '-' || span[7] != '-') return std::nullopt;
    const std::string_view year = span.substr(0, 4), month = span.substr(5, 2), day = span.substr(8, 2);
    // A year never begins with 0; a telephone number's area code does ("0301-12-05").
    if (!ascii::is_digits(year) || year.front() == '0' || !ascii::is_digits(month) || !ascii::is_digits(day))
        return std::nullopt;
    const uint32_t y = *ascii::parse_uint32(year), m = *ascii::parse_uint32(month), d = *ascii::parse_uint32(day);
    // The month is tested before days_in_month indexes its table with it. "2024-02-29" passes,
    // "2023-02-29" does not.
    if (m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return std::nullopt;
    return NumericDate{d, m, y};
}

}  // namespace veve::tn::date_reading
