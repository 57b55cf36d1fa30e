/*
 * Turns written dates into Spanish words by trying one shape after another, each declining with
 * nullopt so that the next can try. The shared date_reading functions pick numbers out of most
 * shapes, while the phrase with a Spanish month is taken apart here. Full dates are then put
 * together from the same pieces, day_and_month and the year's words, so they sound alike however
 * they were written. Three further entry points read shapes that callers ask for separately.
 */
#include "tn/es/date.h"

#include "ascii.h"
#include "text.h"
#include "tn/date_reading.h"
#include "tn/es/mod.h"

#include <algorithm>
#include <array>
#include <vector>

namespace veve::tn::es::date {
namespace {

// Used both to recognise a month in a phrase and to say it. Only full names are listed, so
// spanish_phrase declines "5 de ene de 2024".
constexpr std::array<std::string_view, 12> MONTHS{"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                                  "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

// Years from outside may be too large for the speller, so they are checked before verbalize_year,
// which makes no such check.
std::optional<std::string> year_words(uint32_t year) {
    if (!is_spellable(year)) return std::nullopt;
    return verbalize_year(year);
}

std::string day_and_month(uint32_t day, std::string_view month) {
    return number_to_words(day) + " de " + std::string(month);
}

std::optional<std::string> decade(std::string_view span) {
    const std::optional<uint32_t> year = date_reading::decade_year(span);
    if (!year) return std::nullopt;
    return "los anos " + number_to_words(*year);
}

// Exactly "day de month", or five words ending in "de" and a four-digit year: a span with more
// words is never read as its first three, so the words after a date are not lost.
std::optional<std::string> spanish_phrase(const std::string& lower) {
    // "5 de mayo de 2024" gives five words: day, "de", month, "de", year. The size test comes
    // first because the indexing below relies on it.
    const std::vector<std::string> words = text::split_white_space(lower);
    if (words.size() != 3 && words.size() != 5) return std::nullopt;
    if (words[1] != "de") return std::nullopt;
    const std::optional<uint32_t> day = date_reading::day_of(words[0]);
    if (!day) return std::nullopt;
    const std::string_view month = words[2];
    if (std::find(MONTHS.begin(), MONTHS.end(), month) == MONTHS.end()) return std::nullopt;
    if (words.size() == 3) return day_and_month(*day, month);
    // Marks are stripped from the year alone, so "5 de mayo de 2024." is read, while "5 de mayo."
    // fails the month lookup above.
    const std::string_view year = date_reading::without_trailing_marks(words[4]);
    // Exactly four digits keep the year at 9999 or less, so parse_uint32 has a value for the
    // dereference below.
    if (words[3] != "de" || year.size() != 4 || !ascii::is_digits(year)) return std::nullopt;
    return day_and_month(*day, month) + " de " + verbalize_year(*ascii::parse_uint32(year));
}

std::optional<std::string> english_month_first(const std::string& lower) {
    const std::optional<date_reading::EnglishDate> date = date_reading::english_month_first(lower);
    if (!date) return std::nullopt;
    const std::string_view month = MONTHS[date->month];
    if (!date->year || date->year->empty()) return day_and_month(date->day, month);
    // Only the date's own words: what follows the day is its year or nothing.
    if (!ascii::is_digits(*date->year)) return std::nullopt;
    // Digits alone do not bound the year: a run too long for 32 bits declines here.
    const std::optional<uint32_t> year = ascii::parse_uint32(*date->year);
    if (!year) return std::nullopt;
    const std::optional<std::string> words = year_words(*year);
    if (!words) return std::nullopt;
    return day_and_month(date->day, month) + " de " + *words;
}

// Takes the optional as it comes, so both numeric shapes can pass on a failed parse unchecked.
// Months count from 1 here, hence the subtraction.
std::optional<std::string> said(const std::optional<date_reading::NumericDate>& date) {
    if (!date) return std::nullopt;
    const std::optional<std::string> words = year_words(date->year);
    if (!words) return std::nullopt;
    return day_and_month(date->day, MONTHS[date->month - 1]) + " de " + *words;
}

// The false keeps the day before the month: "05/03/2024" is "cinco de marzo".
std::optional<std::string> numeric(std::string_view span) { return said(date_reading::numeric(span, false)); }

}  // namespace

std::optional<std::string> parse_year_first(std::string_view span) { return said(date_reading::year_first(span)); }

std::string verbalize_year(uint32_t year) { return year == 0 ? "cero" : number_to_words(year); }

std::optional<std::string> parse_day_and_month(std::string_view span) {
    const std::optional<date_reading::DayAndMonth> date = date_reading::day_and_month(span, '/', false);
    if (!date) return std::nullopt;
    return day_and_month(date->day, MONTHS[date->month - 1]);
}

// The first shape to answer wins. The phrase readers get lower-cased text because MONTHS is in
// lower case, so "5 de Mayo" matches too.
std::optional<std::string> parse(std::string_view span) {
    const std::string_view trimmed = text::trim_view(span);
    if (trimmed.empty()) return std::nullopt;
    if (auto answer = decade(trimmed)) return answer;
    const std::string lower = text::lowercase(trimmed);
    if (auto answer = spanish_phrase(lower)) return answer;
    if (auto answer = english_month_first(lower)) return answer;
    return numeric(trimmed);
}

std::optional<std::string> parse_month_and_year(std::string_view span) {
    const std::optional<date_reading::MonthAndYear> date = date_reading::month_and_year(span);
    if (!date) return std::nullopt;
    return text::concat({MONTHS[date->month - 1], " de ", verbalize_year(date->year)});
}

}  // namespace veve::tn::es::date
