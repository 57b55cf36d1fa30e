/*
 * Turns written French dates into spoken words. Shared date_reading functions recognise the
 * numeric, decade and English shapes, and parse_french_date those with a French month name. Full
 * dates and day-and-month pairs end in date_words, which joins day, month and optional year. parse
 * tries its readers in turn and returns the first answer, while the year-first, day-and-month and
 * month-and-year forms have entry points of their own. A form not recognised gives an empty
 * optional.
 */
#include "tn/fr/date.h"

#include "ascii.h"
#include "text.h"
#include "tn/date_reading.h"
#include "tn/fr/mod.h"

#include <algorithm>
#include <array>
#include <vector>

namespace veve::tn::fr::date {
namespace {

// Serves both as the spoken names and as the spellings parse_french_date accepts, so changing an
// entry changes what is matched as well as what is said.
constexpr std::array<std::string_view, 12> MONTHS{"janvier", "fevrier", "mars",      "avril",   "mai",      "juin",
                                                  "juillet", "aout",    "septembre", "octobre", "novembre", "decembre"};

constexpr std::array<std::string_view, 3> FRENCH_SUFFIXES{"er", "eme", "e"};

// Only the first of the month is an ordinal: 1 gives "premier", 2 the plain cardinal.
std::string day_words(uint32_t day) { return day == 1 ? std::string("premier") : number_to_words(day); }

std::string date_words(uint32_t day, std::string_view month, const std::optional<uint32_t>& year) {
    std::string out = day_words(day);
    out += ' ';
    out += month;
    if (year) {
        out += ' ';
        out += verbalize_year(*year);
    }
    return out;
}

std::optional<std::string> decade(std::string_view span) {
    const std::optional<uint32_t> year = date_reading::decade_year(span);
    if (!year) return std::nullopt;
    return text::concat({"les annees ", number_to_words(*year)});
}

std::optional<std::string> english_month_first(const std::string& lower) {
    const std::optional<date_reading::EnglishDate> date = date_reading::english_month_first(lower);
    if (!date) return std::nullopt;
    std::optional<uint32_t> year;
    if (date->year) {
        // A year that is not all digits, or too large for 32 bits, rejects the whole date instead
        // of being dropped from the reading.
        if (!ascii::is_digits(*date->year)) return std::nullopt;
        year = ascii::parse_uint32(*date->year);
        if (!year) return std::nullopt;
    }
    // The month indexes the table directly here, counted from 0, while the numeric dates count
    // from 1 and subtract one: month 3 there is MONTHS[2], "mars".
    return date_words(date->day, MONTHS[date->month], year);
}

std::optional<std::string> said(const std::optional<date_reading::NumericDate>& date) {
    if (!date) return std::nullopt;
    return date_words(date->day, MONTHS[date->month - 1], date->year);
}

std::optional<std::string> numeric(std::string_view span) { return said(date_reading::numeric(span, false)); }

}  // namespace

std::string verbalize_year(uint32_t year) { return year == 0 ? "zero" : number_to_words(year); }

std::optional<std::string> parse_year_first(std::string_view span) { return said(date_reading::year_first(span)); }

std::optional<std::string> parse_day_and_month(std::string_view span) {
    const std::optional<date_reading::DayAndMonth> date = date_reading::day_and_month(span, '/', false);
    if (!date) return std::nullopt;
    return date_words(date->day, MONTHS[date->month - 1], std::nullopt);
}

std::optional<std::string> parse_french_date(std::string_view span) {
    const std::vector<std::string> words = text::split_white_space(text::lowercase(span));
    // Day and month, or day, month and year; a longer span is refused whole.
    if (words.size() != 2 && words.size() != 3) return std::nullopt;
    const std::string_view day_text = date_reading::without_suffixes(words[0], FRENCH_SUFFIXES);
    const std::optional<uint32_t> day = date_reading::day_of(day_text);
    if (!day) return std::nullopt;
    const std::string_view month = words[1];
    if (std::find(MONTHS.begin(), MONTHS.end(), month) == MONTHS.end()) return std::nullopt;
    std::optional<uint32_t> year;
    if (words.size() == 3) {
        // Only a four-digit year may follow, so that no word after a date is dropped.
        const std::string_view year_text = date_reading::without_trailing_marks(words[2]);
        if (year_text.size() != 4 || !ascii::is_digits(year_text)) return std::nullopt;
        // Four digits are at most 9999, so the conversion cannot overflow and leave the year out.
        year = ascii::parse_uint32(year_text);
    }
    return date_words(*day, month, year);
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view trimmed = text::trim_view(span);
    if (trimmed.empty()) return std::nullopt;
    // The order decides which reader wins when several could answer; numeric comes last, and its
    // empty result becomes that of parse.
    if (auto answer = decade(trimmed)) return answer;
    if (auto answer = parse_french_date(trimmed)) return answer;
    if (auto answer = english_month_first(text::lowercase(trimmed))) return answer;
    return numeric(trimmed);
}

std::optional<std::string> parse_month_and_year(std::string_view span) {
    const std::optional<date_reading::MonthAndYear> date = date_reading::month_and_year(span);
    if (!date) return std::nullopt;
    return text::concat({MONTHS[date->month - 1], " ", verbalize_year(date->year)});
}

}  // namespace veve::tn::fr::date
