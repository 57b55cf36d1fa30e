#include "tn/es/date.h"

#include "ascii.h"
#include "text.h"
#include "tn/es/mod.h"

#include <algorithm>
#include <array>
#include <vector>

namespace veve::tn::es::date {
namespace {

constexpr std::array<std::string_view, 12> MONTHS{"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                                  "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

constexpr std::array<std::string_view, 12> ENGLISH_MONTHS{"january", "february", "march",     "april",
                                                          "may",     "june",     "july",      "august",
                                                          "september", "october", "november", "december"};

constexpr std::array<std::string_view, 4> ORDINAL_SUFFIXES{"st", "nd", "rd", "th"};

std::string_view without_trailing_marks(std::string_view text) {
    while (!text.empty() && (text.back() == '!' || text.back() == ',' || text.back() == '.' || text.back() == '?'))
        text.remove_suffix(1);
    return text;
}

std::optional<uint32_t> read_day(std::string_view digits) {
    const std::optional<uint32_t> day = ascii::parse_uint32(digits);
    if (!day || *day < 1 || *day > 31) return std::nullopt;
    return day;
}

std::optional<std::string> year_words(uint32_t year) {
    if (!is_spellable(year)) return std::nullopt;
    return verbalize_year(year);
}

std::string day_and_month(uint32_t day, std::string_view month) {
    return number_to_words(day) + " de " + std::string(month);
}

std::optional<std::string> decade(std::string_view span) {
    if (span.size() != 5 || span.back() != 's' || !ascii::is_digits(span.substr(0, 4))) return std::nullopt;
    const uint32_t year = *ascii::parse_uint32(span.substr(0, 4));
    if (year <= 999 || year % 10 != 0) return std::nullopt;
    return "los anos " + number_to_words(year);
}

// Exactly "day de month", or five words ending in "de" and a four-digit year: a span with more
// words is never read as its first three, so the words after a date are not lost.
std::optional<std::string> spanish_phrase(const std::string& lower) {
    const std::vector<std::string> words = text::split_white_space(lower);
    if (words.size() != 3 && words.size() != 5) return std::nullopt;
    if (!ascii::is_digits(words[0]) || words[1] != "de") return std::nullopt;
    const std::optional<uint32_t> day = read_day(words[0]);
    if (!day) return std::nullopt;
    const std::string_view month = words[2];
    if (std::find(MONTHS.begin(), MONTHS.end(), month) == MONTHS.end()) return std::nullopt;
    if (words.size() == 3) return day_and_month(*day, month);
    const std::string_view year = without_trailing_marks(words[4]);
    if (words[3] != "de" || year.size() != 4 || !ascii::is_digits(year)) return std::nullopt;
    return day_and_month(*day, month) + " de " + verbalize_year(*ascii::parse_uint32(year));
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
            std::string_view first = rest.substr(0, blank);
            const std::string_view second = without_trailing_marks(rest.substr(blank + 1));
            for (const std::string_view suffix : ORDINAL_SUFFIXES) {
                while (first.ends_with(suffix)) first.remove_suffix(suffix.size());
            }
            if (ascii::is_digits(first) && second.size() == 4 && ascii::is_digits(second)) {
                day_part = rest.substr(0, blank);
                year_part = second;
            }
        }
        std::string_view day_text = text::trim_view(day_part);
        for (const std::string_view suffix : ORDINAL_SUFFIXES) {
            while (day_text.ends_with(suffix)) day_text.remove_suffix(suffix.size());
        }
        if (!ascii::is_digits(day_text)) return std::nullopt;
        const std::optional<uint32_t> day = read_day(day_text);
        if (!day) return std::nullopt;
        const std::string_view month = MONTHS[index];
        if (year_part) {
            const std::string_view year_text = without_trailing_marks(text::trim_view(*year_part));
            if (ascii::is_digits(year_text)) {
                const std::optional<uint32_t> year = ascii::parse_uint32(year_text);
                if (!year) return std::nullopt;
                const std::optional<std::string> words = year_words(*year);
                if (!words) return std::nullopt;
                return day_and_month(*day, month) + " de " + *words;
            }
        }
        return day_and_month(*day, month);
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
    const std::optional<std::string> words = year_words(year);
    if (!words) return std::nullopt;
    return day_and_month(day, MONTHS[month - 1]) + " de " + *words;
}

}  // namespace

std::string verbalize_year(uint32_t year) { return year == 0 ? "cero" : number_to_words(year); }

std::optional<std::string> parse(std::string_view span) {
    const std::string_view trimmed = text::trim_view(span);
    if (trimmed.empty()) return std::nullopt;
    if (auto answer = decade(trimmed)) return answer;
    const std::string lower = text::lowercase(trimmed);
    if (auto answer = spanish_phrase(lower)) return answer;
    if (auto answer = english_month_first(lower)) return answer;
    return numeric(trimmed);
}

}  // namespace veve::tn::es::date
