/*
 * Tries four written forms in turn on the trimmed span (decade, marker date, English month,
 * all-numeric) and returns the first answer. A form that does not recognise its text, or finds a
 * number out of range, returns nothing, and the next one is tried. The three full-date forms pull
 * out year, month and day from wherever they are written and hand them to the same small helpers,
 * which add the pinyin markers; the spoken order comes from the order in which those parts are
 * joined. No state is kept between calls.
 */
#include "tn/zh/date.h"

#include "ascii.h"
#include "text.h"
#include "tn/english_month.h"
#include "tn/zh/mod.h"

#include <algorithm>
#include <array>
#include <vector>

namespace veve::tn::zh::date {
namespace {

using english_month::without_day_suffixes;
using english_month::without_trailing_punctuation;

// Takes the year as text, not as a value, because it is said digit by digit: "2024" becomes four
// digit words and then "nian".
std::string year_part(std::string_view digits) { return text::concat({spell_digits(digits), " nian"}); }
std::string month_part(uint32_t month) { return text::concat({number_to_words(month), " yue"}); }
std::string day_part(uint32_t day) { return text::concat({number_to_words(day), " ri"}); }

// Exactly four digits and an "s". The value must be at least 1000 and end in 0, so "1990s" passes
// while "1995s" and "0990s" decline.
std::optional<std::string> decade(std::string_view text) {
    if (text.size() != 5 || text.back() != 's' || !ascii::is_digits(text.substr(0, 4))) return std::nullopt;
    const std::optional<uint32_t> value = ascii::parse_uint32(text.substr(0, 4));
    if (!value || *value < 1000 || *value % 10 != 0) return std::nullopt;
    return text::concat({spell_digits(text.substr(0, 4)), " nian dai"});
}

// A number part of a marker date: its value when it is digits in range; nothing when it is
// empty, holds any other character or is out of range, and then the whole form declines.
std::optional<uint32_t> part_value(std::string_view text, uint32_t low, uint32_t high) {
    if (!ascii::is_digits(text)) return std::nullopt;
    const std::optional<uint32_t> value = ascii::parse_uint32(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

// A date with the markers 年, 月 and 日 or 号. It answers only for its own characters: every
// part before a marker must be its number, and nothing may follow the day, so that the text
// around a date in unspaced writing ("2024年3月3日团队") is read on its own and never dropped.
std::optional<std::string> with_markers(std::string_view text) {
    constexpr std::string_view YEAR = "年";
    constexpr std::string_view MONTH = "月";
    const size_t year = text.find(YEAR);
    const bool has_month = text.find(MONTH) != std::string_view::npos;
    // A day alone ("15日") is not enough: without 年 or 月 this form declines and the later ones are
    // tried.
    if (year == std::string_view::npos && !has_month) return std::nullopt;
    std::vector<std::string> parts;
    std::string_view rest = text;
    if (year != std::string_view::npos) {
        const std::string_view digits = text.substr(0, year);
        // Unlike the month and the day, the year is not trimmed, so a blank before 年 ("2024 年3月")
        // declines the whole form.
        if (!ascii::is_digits(digits)) return std::nullopt;
        parts.push_back(year_part(digits));
        rest = text.substr(year + YEAR.size());
    }
    if (has_month) {
        const size_t month = rest.find(MONTH);
        if (month == std::string_view::npos) return std::nullopt;
        // Searched for in what follows 年, so that "2024年3月" leaves just "3" to check here.
        const std::optional<uint32_t> value = part_value(text::trim_view(rest.substr(0, month)), 1, 12);
        if (!value) return std::nullopt;
        parts.push_back(month_part(*value));
        rest = rest.substr(month + MONTH.size());
    }
    std::string_view marker = "日";
    size_t day = rest.find(marker);
    if (day == std::string_view::npos) {
        marker = "号";
        day = rest.find(marker);
    }
    if (day != std::string_view::npos) {
        const std::optional<uint32_t> value = part_value(text::trim_view(rest.substr(0, day)), 1, 31);
        // The marker's size is counted in bytes, as the position is: the day's marker must end the
        // text exactly, so "3月3日团队" declines.
        if (!value || day + marker.size() != rest.size()) return std::nullopt;
        parts.push_back(day_part(*value));
    } else if (const std::string_view bare = text::trim_view(rest); !bare.empty()) {
        // A number left without a marker is still the day, so "3月15" is read as "3月15日" is; other
        // leftover text declines.
        const std::optional<uint32_t> value = part_value(bare, 1, 31);
        if (!value) return std::nullopt;
        parts.push_back(day_part(*value));
    }
    return text::join_words(parts);
}

std::optional<std::string> english(std::string_view span) {
    if (!english_month::may_lead(span)) return std::nullopt;
    const std::string lowered = text::lowercase(span);
    const std::optional<english_month::Lead> lead = english_month::leading(lowered);
    if (!lead) return std::nullopt;
    const uint32_t month = lead->month;
    const std::string_view rest = lead->rest;
    std::string_view day_text = rest;
    std::optional<std::string_view> year_text;
    // A comma settles where the day ends: "january 15, 2024" gives the day "15" and the year
    // "2024".
    if (const size_t comma = rest.find(','); comma != std::string_view::npos) {
        day_text = rest.substr(0, comma);
        year_text = text::trim_view(rest.substr(comma + 1));
    } else if (const std::vector<std::string_view> pieces = ascii::split(rest, ' '); pieces.size() == 2) {
        const std::string_view day = without_day_suffixes(pieces[0]);
        const std::string_view year = without_trailing_punctuation(pieces[1]);
        // Without a comma the year must have four digits, so that in "15 2024" the second word is
        // taken for the year. When the test fails, all of the rest stays the day's text and has to
        // parse as one number.
        if ((day.empty() || ascii::is_digits(day)) && year.size() == 4 && ascii::is_digits(year)) {
            day_text = pieces[0];
            year_text = pieces[1];
        }
    }
    const std::optional<uint32_t> day = ascii::parse_uint32(without_day_suffixes(text::trim_view(day_text)));
    // The day is required: a month with only a year, "January 2024", is not read by this form.
    if (!day || *day < 1 || *day > 31) return std::nullopt;
    std::vector<std::string> parts;
    if (year_text) {
        // Only the date's own words: what follows the comma must be its year.
        const std::string_view year = without_trailing_punctuation(text::trim_view(*year_text));
        if (!ascii::is_digits(year)) return std::nullopt;
        parts.push_back(year_part(year));
    }
    // Joined after the year whatever the written order was, so "January 15, 2024" is said as 2024,
    // 1, 15.
    parts.push_back(month_part(month));
    parts.push_back(day_part(*day));
    return text::join_words(parts);
}

std::optional<std::string> numeric(std::string_view text) {
    char separator = 0;
    if (text.find('/') != std::string_view::npos) {
        separator = '/';
    } else if (std::count(text.begin(), text.end(), '-') == 2) {
        // Exactly two hyphens are asked for, so a range such as "3-5" or a year and month such as
        // "2024-03" is not taken for a date.
        separator = '-';
    } else {
        return std::nullopt;
    }
    const std::vector<std::string_view> pieces = ascii::split(text, separator);
    if (pieces.size() != 3) return std::nullopt;
    std::array<uint32_t, 3> values{};
    for (size_t i = 0; i < 3; ++i) {
        const std::optional<uint32_t> value = ascii::parse_uint32(pieces[i]);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    // The length of the first piece decides the order: four characters mean the year leads,
    // "2024-03-15", otherwise the day does, "15/3/2024". The month is the middle piece either way,
    // so "3/15/2024" declines with month 15.
    const bool year_first = pieces[0].size() == 4;
    const uint32_t year = year_first ? values[0] : values[2];
    const uint32_t month = values[1];
    const uint32_t day = year_first ? values[2] : values[0];
    if (day < 1 || day > 31 || month < 1 || month > 12) return std::nullopt;
    return text::join_words({year_part(std::to_string(year)), month_part(month), day_part(day)});
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    // Every form reads its numbers from ASCII digits: a span without one is no date.
    if (!ascii::contains_digit(text)) return std::nullopt;
    // Also reached with text built by a caller: the slash reading turns "5/23" into "5月23日", which
    // the marker form answers.
    if (std::optional<std::string> spoken = decade(text)) return spoken;
    if (std::optional<std::string> spoken = with_markers(text)) return spoken;
    if (std::optional<std::string> spoken = english(text)) return spoken;
    return numeric(text);
}

}  // namespace veve::tn::zh::date
