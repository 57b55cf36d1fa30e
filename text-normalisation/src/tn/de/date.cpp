/*
 * Words a written date in German, or gives nullopt when the span is not wholly a date. The shared
 * date_reading functions recognise most shapes and return the day, month and year as numbers; the
 * code here words them, with the day from ordinal_word_ter, the month from GERMAN_MONTHS and the
 * year from verbalize_year. parse trims its span and tries the decade, phrase and digit shapes in
 * turn, and the first answer wins. Year-first dates and a month with its year have entry points of
 * their own, which parse does not call.
 */
#include "tn/de/date.h"

#include "ascii.h"
#include "text.h"
#include "tn/date_reading.h"
#include "tn/de/mod.h"
#include "tn/de/ordinal.h"

#include <algorithm>
#include <array>

namespace veve::tn::de::date {
namespace {

// Indexed from 0, while most readers here count months from 1, hence the "month - 1" at those
// lookups.
constexpr std::array<std::string_view, 12> GERMAN_MONTHS{"januar", "februar", "maerz",     "april",   "mai",      "juni",
                                                         "juli",   "august",  "september", "oktober", "november", "dezember"};

// A decade is said as its year: "die neunzehnhundertneunziger jahre".
std::optional<std::string> decade(std::string_view text) {
    const std::optional<uint32_t> year = date_reading::decade_year(text);
    if (!year) return std::nullopt;
    return text::concat({"die ", verbalize_year(*year), "er jahre"});
}

// A month name as the table writes it, its umlauts as two letters: "märz" is "maerz".
std::string month_spelling(std::string_view lower) {
    std::string out;
    // Expects lower-case input: a capital umlaut matches no branch and is copied through byte by
    // byte.
    for (size_t i = 0; i < lower.size(); ++i) {
        const std::string_view rest = lower.substr(i);
        if (rest.starts_with("\u00E4")) {
            out += "ae";
        } else if (rest.starts_with("\u00F6")) {
            out += "oe";
        } else if (rest.starts_with("\u00FC")) {
            out += "ue";
        } else {
            out += lower[i];
            continue;
        }
        // The loop's own step passes the first byte and this one the second; without it a stray
        // byte would land in out and "märz" would miss "maerz".
        ++i;  // each umlaut is two bytes
    }
    return out;
}

std::optional<std::string> german_phrase(std::string_view lower) {
    const std::vector<std::string> words = text::split_white_space(lower);
    if (words.size() < 2) return std::nullopt;
    const std::string_view first(words[0]);
    // The point is required: "5. mai" goes on, "5 mai" is declined here.
    if (first.size() < 2 || first.back() != '.') return std::nullopt;
    const std::optional<uint32_t> day = date_reading::day_of(first.substr(0, first.size() - 1));
    if (!day) return std::nullopt;
    const std::string month = month_spelling(words[1]);
    if (std::find(GERMAN_MONTHS.begin(), GERMAN_MONTHS.end(), month) == GERMAN_MONTHS.end()) return std::nullopt;
    const std::string spoken = text::concat({ordinal::ordinal_word_ter(*day), " ", month});
    // This return also guards the access to words[2] below, since from here on there are at least
    // three words.
    if (words.size() == 2) return spoken;
    // Only the date's own words: a third word is its year, and nothing may follow.
    const std::string_view year = date_reading::without_trailing_marks(words[2]);
    if (words.size() != 3 || year.size() != 4 || !ascii::is_digits(year)) return std::nullopt;
    // Four digits are at most 9999, which fits 32 bits, so the result is dereferenced unchecked.
    return text::concat({spoken, " ", verbalize_year(*ascii::parse_uint32(year))});
}

std::optional<std::string> english_month_first(std::string_view lower) {
    const std::optional<date_reading::EnglishDate> date = date_reading::english_month_first(lower);
    if (!date) return std::nullopt;
    // This reader counts months from 0, unlike the others, so the index takes no "- 1".
    const std::string spoken = text::concat({ordinal::ordinal_word_ter(date->day), " ", GERMAN_MONTHS[date->month]});
    if (!date->year || date->year->empty()) return spoken;
    // Only the date's own words: what follows the day is its year or nothing.
    if (!ascii::is_digits(*date->year)) return std::nullopt;
    // The number of digits is not limited here as it is in german_phrase, so the value is tested
    // before use.
    const std::optional<uint32_t> value = ascii::parse_uint32(*date->year);
    if (!value) return std::nullopt;
    return text::concat({spoken, " ", verbalize_year(*value)});
}

std::optional<std::string> said(const std::optional<date_reading::NumericDate>& date) {
    if (!date) return std::nullopt;
    return text::concat({ordinal::ordinal_word_ter(date->day), " ", GERMAN_MONTHS[date->month - 1], " ",
                         verbalize_year(date->year)});
}

std::optional<std::string> numeric(std::string_view text) { return said(date_reading::numeric(text, true)); }

}  // namespace

std::optional<std::string> parse_day_and_month(std::string_view span) {
    const std::optional<date_reading::DayAndMonth> date = date_reading::day_and_month(span, '.', true);
    if (!date) return std::nullopt;
    return text::concat({ordinal::ordinal_word_ter(date->day), " ", GERMAN_MONTHS[date->month - 1]});
}

std::optional<std::string> parse_year_first(std::string_view span) { return said(date_reading::year_first(span)); }

std::string verbalize_year(uint32_t year) {
    // 1100 to 1999 are said in hundreds: "neunzehnhundertachtundneunzig".
    if (year < 1100 || year > 1999) return number_to_words(year);
    // 1998 splits into 19 and 98, "neunzehn" and "achtundneunzig" around "hundert"; 1900 has no
    // rest and ends at "neunzehnhundert".
    return text::concat({two_digit_to_words(year / 100), "hundert", year % 100 == 0 ? "" : two_digit_to_words(year % 100)});
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    if (auto answer = decade(text)) return answer;
    // The two phrase readers compare against lower-case names; the other shapes take the text as
    // written.
    const std::string lower = text::lowercase(text);
    if (auto answer = german_phrase(lower)) return answer;
    if (auto answer = english_month_first(lower)) return answer;
    if (auto answer = parse_day_and_month(text)) return answer;
    return numeric(text);
}

std::optional<std::string> parse_month_and_year(std::string_view span) {
    const std::optional<date_reading::MonthAndYear> date = date_reading::month_and_year(span);
    if (!date) return std::nullopt;
    // "9/1990" has month 9, so index 8: "september neunzehnhundertneunzig".
    return text::concat({GERMAN_MONTHS[date->month - 1], " ", verbalize_year(date->year)});
}

}  // namespace veve::tn::de::date
