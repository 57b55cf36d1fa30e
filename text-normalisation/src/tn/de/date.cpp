#include "tn/de/date.h"

#include "ascii.h"
#include "text.h"
#include "tn/de/mod.h"
#include "tn/de/ordinal.h"

#include <algorithm>
#include <array>

namespace veve::tn::de::date {
namespace {

constexpr std::array<std::string_view, 12> GERMAN_MONTHS{"januar", "februar", "maerz",     "april",   "mai",      "juni",
                                                         "juli",   "august",  "september", "oktober", "november", "dezember"};

constexpr std::array<std::string_view, 12> ENGLISH_MONTHS{"january", "february", "march",     "april",   "may",      "june",
                                                          "july",    "august",   "september", "october", "november", "december"};

constexpr std::array<std::string_view, 4> DAY_SUFFIXES{"st", "nd", "rd", "th"};

std::string_view without_trailing_marks(std::string_view text) {
    while (!text.empty() && (text.back() == '!' || text.back() == ',' || text.back() == '.' || text.back() == '?'))
        text.remove_suffix(1);
    return text;
}

std::optional<uint32_t> day_value(std::string_view digits) {
    if (!ascii::is_digits(digits)) return std::nullopt;
    const std::optional<uint32_t> day = ascii::parse_uint32(digits);
    if (!day || *day < 1 || *day > 31) return std::nullopt;
    return day;
}

std::optional<std::string> decade(std::string_view text) {
    if (text.size() != 5 || text.back() != 's' || !ascii::is_digits(text.substr(0, 4))) return std::nullopt;
    const uint32_t year = *ascii::parse_uint32(text.substr(0, 4));
    if (year <= 999 || year % 10 != 0) return std::nullopt;
    return text::concat({"die ", number_to_words(year), "er jahre"});
}

std::optional<std::string> german_phrase(std::string_view lower) {
    const std::vector<std::string> words = text::split_white_space(lower);
    if (words.size() < 2) return std::nullopt;
    const std::string_view first(words[0]);
    if (first.size() < 2 || first.back() != '.') return std::nullopt;
    const std::optional<uint32_t> day = day_value(first.substr(0, first.size() - 1));
    if (!day) return std::nullopt;
    if (std::find(GERMAN_MONTHS.begin(), GERMAN_MONTHS.end(), words[1]) == GERMAN_MONTHS.end()) return std::nullopt;
    const std::string spoken = text::concat({ordinal::ordinal_word_ter(*day), " ", words[1]});
    if (words.size() == 2) return spoken;
    // Only the date's own words: a third word is its year, and nothing may follow.
    const std::string_view year = without_trailing_marks(words[2]);
    if (words.size() != 3 || year.size() != 4 || !ascii::is_digits(year)) return std::nullopt;
    return text::concat({spoken, " ", verbalize_year(*ascii::parse_uint32(year))});
}

std::string_view without_day_suffixes(std::string_view day) {
    for (const std::string_view suffix : DAY_SUFFIXES) {
        while (day.ends_with(suffix)) day.remove_suffix(suffix.size());
    }
    return day;
}

std::optional<std::string> english_month_first(std::string_view lower) {
    for (size_t month = 0; month < ENGLISH_MONTHS.size(); ++month) {
        const std::string_view name = ENGLISH_MONTHS[month];
        if (!lower.starts_with(name)) continue;
        std::string_view rest = lower.substr(name.size());
        if (!rest.empty() && rest.front() != ' ' && rest.front() != ',') continue;
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.remove_prefix(1);
        if (rest.empty()) return std::nullopt;
        std::string_view day_part = rest;
        std::optional<std::string_view> year_part;
        if (const size_t comma = rest.find(','); comma != std::string_view::npos) {
            day_part = rest.substr(0, comma);
            year_part = text::trim_view(rest.substr(comma + 1));
        } else if (const size_t blank = rest.find(' '); blank != std::string_view::npos) {
            const std::string_view a = rest.substr(0, blank);
            const std::string_view b = without_trailing_marks(rest.substr(blank + 1));
            if (ascii::is_digits(without_day_suffixes(a)) && b.size() == 4 && ascii::is_digits(b)) {
                day_part = a;
                year_part = rest.substr(blank + 1);
            }
        }
        const std::optional<uint32_t> day = day_value(without_day_suffixes(text::trim_view(day_part)));
        if (!day) return std::nullopt;
        const std::string spoken = text::concat({ordinal::ordinal_word_ter(*day), " ", GERMAN_MONTHS[month]});
        if (year_part) {
            const std::string_view year = without_trailing_marks(text::trim_view(*year_part));
            if (ascii::is_digits(year)) {
                const std::optional<uint32_t> value = ascii::parse_uint32(year);
                if (!value) return std::nullopt;
                return text::concat({spoken, " ", verbalize_year(*value)});
            }
        }
        return spoken;
    }
    return std::nullopt;
}

std::optional<std::string> numeric(std::string_view text) {
    const auto count = [&](char c) { return std::count(text.begin(), text.end(), c); };
    char separator = 0;
    if (count('.') == 2) {
        separator = '.';
    } else if (count('/') > 0) {
        separator = '/';
    } else if (count('-') == 2) {
        separator = '-';
    } else {
        return std::nullopt;
    }
    const std::vector<std::string_view> pieces = ascii::split(text, separator);
    if (pieces.size() != 3) return std::nullopt;
    std::array<uint32_t, 3> values{};
    for (size_t i = 0; i < 3; ++i) {
        if (!ascii::is_digits(pieces[i])) return std::nullopt;
        const std::optional<uint32_t> value = ascii::parse_uint32(pieces[i]);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    const auto [day, month, year] = values;
    if (day < 1 || day > 31 || month < 1 || month > 12) return std::nullopt;
    return text::concat({ordinal::ordinal_word_ter(day), " ", GERMAN_MONTHS[month - 1], " ", verbalize_year(year)});
}

}  // namespace

std::string verbalize_year(uint32_t year) { return number_to_words(year); }

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    if (auto answer = decade(text)) return answer;
    const std::string lower = text::lowercase(text);
    if (auto answer = german_phrase(lower)) return answer;
    if (auto answer = english_month_first(lower)) return answer;
    return numeric(text);
}

}  // namespace veve::tn::de::date
