#include "tn/hi/date.h"

#include "ascii.h"
#include "text.h"
#include "tn/date_reading.h"
#include "tn/hi/mod.h"

#include <algorithm>
#include <array>
#include <vector>

namespace veve::tn::hi::date {
namespace {

constexpr std::array<std::string_view, 12> WRITTEN{"january",   "february", "march",    "april",
                                                   "may",       "june",     "july",     "august",
                                                   "september", "october",  "november", "december"};
constexpr std::array<std::string_view, 12> SPOKEN{"janvari", "farvari", "march",   "aprail",  "mai",      "june",
                                                  "julai",   "agast",   "sitambar", "aktubar", "navambar", "disambar"};

std::string day_month(uint32_t day, size_t month) {
    return text::concat({number_to_words(day), " ", SPOKEN[month]});
}

std::string day_month_year(uint32_t day, size_t month, uint32_t year) {
    return text::concat({day_month(day, month), " ", number_to_words(year)});
}

}  // namespace

std::optional<std::string> parse_day_month_year(std::string_view span) {
    const std::vector<std::string> words = text::split_white_space(text::lowercase(span));
    if (words.size() < 2) return std::nullopt;
    const std::optional<uint32_t> day =
        date_reading::day_of(date_reading::without_suffixes(words[0], date_reading::ENGLISH_DAY_SUFFIXES));
    if (!day) return std::nullopt;
    std::string_view name = words[1];
    while (name.ends_with(',')) name.remove_suffix(1);
    const auto month = std::find(WRITTEN.begin(), WRITTEN.end(), name);
    if (month == WRITTEN.end()) return std::nullopt;
    const size_t index = static_cast<size_t>(month - WRITTEN.begin());
    if (words.size() == 2) return day_month(*day, index);
    // Only the date's own words: a third word is its year, and nothing may follow, so that no
    // word after a date is dropped.
    const std::string_view year = date_reading::without_trailing_marks(words[2]);
    if (words.size() != 3 || year.size() != 4 || !ascii::is_digits(year)) return std::nullopt;
    return day_month_year(*day, index, *ascii::parse_uint32(year));
}

std::optional<std::string> parse_month_day_year(std::string_view span) {
    const std::string lower = text::lowercase(span);
    const std::optional<date_reading::EnglishDate> date = date_reading::english_month_first(lower);
    if (!date) return std::nullopt;
    if (!date->year) return day_month(date->day, date->month);
    // Only the date's own words: what follows the comma must be its year, so that no word (or
    // comma) after a date is dropped.
    if (!ascii::is_digits(*date->year)) return std::nullopt;
    const std::optional<uint32_t> year = ascii::parse_uint32(*date->year);
    if (!year) return std::nullopt;
    return day_month_year(date->day, date->month, *year);
}

std::optional<std::string> parse_day_and_month(std::string_view span) {
    const std::optional<date_reading::DayAndMonth> date = date_reading::day_and_month(span, '/', false);
    if (!date) return std::nullopt;
    return day_month(date->day, date->month - 1);
}

std::optional<std::string> parse_year_first(std::string_view span) {
    const std::optional<date_reading::NumericDate> date = date_reading::year_first(span);
    if (!date) return std::nullopt;
    return day_month_year(date->day, date->month - 1, date->year);
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    // Every form reads the day (a decade its year) from ASCII digits, which lower-casing
    // neither makes nor takes away: a span without one is declined before it is lower-cased.
    if (!ascii::contains_digit(text)) return std::nullopt;
    if (text.empty()) return std::nullopt;
    if (const std::optional<uint32_t> year = date_reading::decade_year(text))
        return text::concat({number_to_words(*year), " ka dashak"});
    if (auto spoken = parse_day_month_year(text)) return spoken;
    if (auto spoken = parse_month_day_year(text)) return spoken;
    // Hindi writes a date with slashes, hyphens or full stops ("15.08.2024"); with full stops only
    // with a year of four digits, as other dotted numbers are versions or numbers.
    const bool dotted = text.find('.') != std::string_view::npos;
    if (dotted && (text.size() < 5 || !ascii::is_digits(text.substr(text.size() - 4)) || text[text.size() - 5] != '.'))
        return std::nullopt;
    const std::optional<date_reading::NumericDate> numeric = date_reading::numeric(text, dotted);
    if (!numeric) return std::nullopt;
    return day_month_year(numeric->day, numeric->month - 1, numeric->year);
}

}  // namespace veve::tn::hi::date
