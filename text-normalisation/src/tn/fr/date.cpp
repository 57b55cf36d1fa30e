#include "tn/fr/date.h"

#include "ascii.h"
#include "text.h"
#include "tn/fr/mod.h"

#include <algorithm>
#include <array>
#include <vector>

namespace veve::tn::fr::date {
namespace {

constexpr std::array<std::string_view, 12> MONTHS{"janvier", "fevrier", "mars",      "avril",   "mai",      "juin",
                                                  "juillet", "aout",    "septembre", "octobre", "novembre", "decembre"};

constexpr std::array<std::string_view, 12> ENGLISH_MONTHS{"january", "february", "march",     "april",
                                                          "may",     "june",     "july",      "august",
                                                          "september", "october", "november", "december"};

constexpr std::array<std::string_view, 4> ENGLISH_SUFFIXES{"st", "nd", "rd", "th"};
constexpr std::array<std::string_view, 3> FRENCH_SUFFIXES{"er", "eme", "e"};

std::string_view without_trailing_marks(std::string_view text) {
    while (!text.empty() && (text.back() == '!' || text.back() == ',' || text.back() == '.' || text.back() == '?'))
        text.remove_suffix(1);
    return text;
}

template <size_t N>
std::string_view without_suffixes(std::string_view text, const std::array<std::string_view, N>& suffixes) {
    for (const std::string_view suffix : suffixes) {
        while (text.ends_with(suffix)) text.remove_suffix(suffix.size());
    }
    return text;
}

std::optional<uint32_t> read_day(std::string_view digits) {
    if (!ascii::is_digits(digits)) return std::nullopt;
    const std::optional<uint32_t> day = ascii::parse_uint32(digits);
    if (!day || *day < 1 || *day > 31) return std::nullopt;
    return day;
}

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
    if (span.size() != 5 || span.back() != 's' || !ascii::is_digits(span.substr(0, 4))) return std::nullopt;
    const uint32_t year = *ascii::parse_uint32(span.substr(0, 4));
    if (year <= 999 || year % 10 != 0) return std::nullopt;
    return text::concat({"les annees ", number_to_words(year)});
}

std::optional<std::string> english_month_first(const std::string& lower) {
    const std::string_view text(lower);
    for (size_t index = 0; index < ENGLISH_MONTHS.size(); ++index) {
        const std::string_view name = ENGLISH_MONTHS[index];
        if (!text.starts_with(name)) continue;
        std::string_view rest = text.substr(name.size());
        if (!rest.empty() && rest.front() != ' ' && rest.front() != ',') continue;
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.remove_prefix(1);
        if (rest.empty()) return std::nullopt;
        std::string_view day_part = rest;
        std::optional<std::string_view> year_part;
        if (const size_t comma = rest.find(','); comma != std::string_view::npos) {
            day_part = rest.substr(0, comma);
            year_part = text::trim_view(rest.substr(comma + 1));
        } else if (const size_t blank = rest.find(' '); blank != std::string_view::npos) {
            const std::string_view first = without_suffixes(rest.substr(0, blank), ENGLISH_SUFFIXES);
            const std::string_view second = without_trailing_marks(rest.substr(blank + 1));
            if (ascii::is_digits(first) && second.size() == 4 && ascii::is_digits(second)) {
                day_part = rest.substr(0, blank);
                year_part = second;
            }
        }
        const std::optional<uint32_t> day = read_day(without_suffixes(text::trim_view(day_part), ENGLISH_SUFFIXES));
        if (!day) return std::nullopt;
        std::optional<uint32_t> year;
        if (year_part) {
            const std::string_view year_text = without_trailing_marks(text::trim_view(*year_part));
            if (!ascii::is_digits(year_text)) return std::nullopt;
            year = ascii::parse_uint32(year_text);
            if (!year) return std::nullopt;
        }
        return date_words(*day, MONTHS[index], year);
    }
    return std::nullopt;
}

std::optional<std::string> numeric(std::string_view span) {
    char separator = 0;
    if (span.find('/') != std::string_view::npos) {
        separator = '/';
    } else if (std::count(span.begin(), span.end(), '-') == 2) {
        separator = '-';
    } else {
        return std::nullopt;
    }
    const size_t first = span.find(separator);
    const size_t second = span.find(separator, first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const std::array<std::string_view, 3> pieces{span.substr(0, first), span.substr(first + 1, second - first - 1),
                                                 span.substr(second + 1)};
    std::array<uint32_t, 3> values{};
    for (size_t i = 0; i < 3; ++i) {
        if (!ascii::is_digits(pieces[i])) return std::nullopt;
        const std::optional<uint32_t> value = ascii::parse_uint32(pieces[i]);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    const auto [day, month, year] = values;
    if (day < 1 || day > 31 || month < 1 || month > 12) return std::nullopt;
    return date_words(day, MONTHS[month - 1], year);
}

}  // namespace

std::string verbalize_year(uint32_t year) { return year == 0 ? "zero" : number_to_words(year); }

std::optional<std::string> parse_french_date(std::string_view span) {
    const std::vector<std::string> words = text::split_white_space(text::lowercase(span));
    if (words.size() != 2 && words.size() != 3) return std::nullopt;
    const std::string_view day_text = without_suffixes(words[0], FRENCH_SUFFIXES);
    const std::optional<uint32_t> day = read_day(day_text);
    if (!day) return std::nullopt;
    const std::string_view month = words[1];
    if (std::find(MONTHS.begin(), MONTHS.end(), month) == MONTHS.end()) return std::nullopt;
    std::optional<uint32_t> year;
    if (words.size() == 3) {
        // Only a four-digit year may follow, so that no word after a date is dropped.
        const std::string_view year_text = without_trailing_marks(words[2]);
        if (year_text.size() != 4 || !ascii::is_digits(year_text)) return std::nullopt;
        year = ascii::parse_uint32(year_text);
    }
    return date_words(*day, month, year);
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view trimmed = text::trim_view(span);
    if (trimmed.empty()) return std::nullopt;
    if (auto answer = decade(trimmed)) return answer;
    if (auto answer = parse_french_date(trimmed)) return answer;
    if (auto answer = english_month_first(text::lowercase(trimmed))) return answer;
    return numeric(trimmed);
}

}  // namespace veve::tn::fr::date
