/*
 * Turns a written date into romaji. parse trims the span and tries the decade, kanji, English
 * month and digit forms in turn, and the first that accepts it gives the reading. Each form cuts
 * out its fields, checks them through in_range or the digit helpers, and declines if one fails.
 * Dates with a year meet in full_date, which always says year, month, day, whatever order they
 * were written in. The counters call back into this code for months and days, but the year takes
 * their table path, so the calls do not loop.
 */
#include "tn/ja/date.h"

#include "ascii.h"
#include "text.h"
#include "tn/english_month.h"
#include "tn/ja/counters.h"
#include "tn/ja/mod.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace veve::tn::ja::date {
namespace {

constexpr std::string_view NEN = "\u5E74";    // 年
constexpr std::string_view GATSU = "\u6708";  // 月
constexpr std::string_view NICHI = "\u65E5";  // 日

// Days whose reading is not number plus "nichi". A day missing here gets the regular form, so 14
// and 24 need rows of their own beside 4.
constexpr std::array<std::pair<uint32_t, std::string_view>, 13> DAYS = {{
    {1, "tsuitachi"}, {2, "futsuka"}, {3, "mikka"}, {4, "yokka"}, {5, "itsuka"}, {6, "muika"}, {7, "nanoka"},
    {8, "youka"}, {9, "kokonoka"}, {10, "tooka"}, {14, "juu yokka"}, {20, "hatsuka"}, {24, "ni juu yokka"},
}};

// Both bounds are inclusive. The digit test comes first, so a sign, a space or a second separator
// left in the field declines the whole date.
std::optional<uint32_t> in_range(std::string_view digits, uint32_t low, uint32_t high) {
    if (!ascii::is_digits(digits)) return std::nullopt;
    const std::optional<uint32_t> value = ascii::parse_uint32(digits);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

// Expects fields already checked by the caller. For 2024, 3, 15 it joins the year, "san gatsu" and
// "juu go nichi" with single spaces.
std::string full_date(uint32_t year, uint32_t month, uint32_t day) {
    // The year as the counter reads it ("ni sen ni juu yo nen").
    const std::string said_year = counters::read(year, NEN).value_or(text::concat({number_to_words(year), " nen"}));
    return text::concat({said_year, " ", month_to_romaji(month), " ", day_to_romaji(day)});
}

std::optional<std::string> decade(std::string_view span) {
    // The length of five fixes the form at four digits and an "s": "1990s" passes, while "90s"
    // declines here and "1995s" at the test for a multiple of ten.
    if (span.size() != 5 || span.back() != 's') return std::nullopt;
    const std::optional<uint32_t> value = in_range(span.substr(0, 4), 1000, 9999);
    if (!value || *value % 10 != 0) return std::nullopt;
    return text::concat({number_to_words(*value), " nen dai"});
}

std::optional<std::string> digit_date(std::string_view span) {
    char separator = 0;
    // A slash anywhere wins over hyphens. Hyphens count only when there are exactly two, so a
    // range such as "3-5" is not taken for a date.
    if (span.find('/') != std::string_view::npos) separator = '/';
    else if (std::count(span.begin(), span.end(), '-') == 2) separator = '-';
    else return std::nullopt;
    const size_t first = span.find(separator);
    const size_t second = span.find(separator, first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    // The year must come first and be at least 32, so "12/25/2024" declines, its first field being
    // 12.
    const std::optional<uint32_t> year = in_range(span.substr(0, first), 32, UINT32_MAX);
    const std::optional<uint32_t> month = in_range(span.substr(first + 1, second - first - 1), 1, 12);
    // The day takes everything after the second separator, so "2024/3/5/6" leaves "5/6", which is
    // not all digits, and declines.
    const std::optional<uint32_t> day = in_range(span.substr(second + 1), 1, 31);
    if (!year || !month || !day) return std::nullopt;
    return full_date(*year, *month, *day);
}

}  // namespace

// April, July and September have readings of their own: "shi gatsu", "shichi gatsu", "ku gatsu".
std::string month_to_romaji(uint32_t month) {
    // An empty string marks a regular month, which takes its number word. The month is not
    // range-checked here; callers must pass 1 to 12.
    const std::string_view number = month == 4 ? "shi" : month == 7 ? "shichi" : month == 9 ? "ku" : "";
    return text::concat({number.empty() ? number_to_words(month) : std::string(number), " gatsu"});
}

// The day is not checked here either: callers pass 1 to 31. 11 is not in the table and becomes
// "juu ichi nichi".
std::string day_to_romaji(uint32_t day) {
    for (const auto& [value, reading] : DAYS) {
        if (value == day) return std::string(reading);
    }
    return text::concat({number_to_words(day), " nichi"});
}

namespace {

// A month and its day without a year ("5月1日"): the day needs its 日, and nothing may follow it.
std::optional<std::string> month_and_day(std::string_view span) {
    const size_t gatsu = span.find(GATSU);
    if (gatsu == std::string_view::npos || !span.ends_with(NICHI)) return std::nullopt;
    const std::optional<uint32_t> month = in_range(span.substr(0, gatsu), 1, 12);
    const size_t day_start = gatsu + GATSU.size();
    // Makes sure the 日 at the end lies after 月, so that the unsigned length computed below cannot
    // wrap round.
    if (day_start + NICHI.size() > span.size()) return std::nullopt;
    const std::optional<uint32_t> day = in_range(span.substr(day_start, span.size() - NICHI.size() - day_start), 1, 31);
    if (!month || !day) return std::nullopt;
    return text::concat({month_to_romaji(*month), " ", day_to_romaji(*day)});
}

}  // namespace

std::optional<std::string> parse_japanese_date(std::string_view span) {
    const size_t nen = span.find(NEN);
    // Without 年 the span can still be a month and day. Once 年 is found, both a year before it and
    // a 月 after it are required.
    if (nen == std::string_view::npos) return month_and_day(span);
    const std::optional<uint32_t> year = in_range(span.substr(0, nen), 0, UINT32_MAX);
    const std::string_view after_year = span.substr(nen + NEN.size());
    const size_t gatsu = after_year.find(GATSU);
    if (!year || gatsu == std::string_view::npos) return std::nullopt;
    const std::optional<uint32_t> month = in_range(after_year.substr(0, gatsu), 1, 12);
    const std::string_view after_month = after_year.substr(gatsu + GATSU.size());
    const size_t nichi = after_month.find(NICHI);
    // Only the date's own characters: nothing may follow 日, so that the text after a date in a
    // sentence ("(金)", "に") is read on its own and never dropped.
    if (nichi != std::string_view::npos && nichi + NICHI.size() != after_month.size()) return std::nullopt;
    // 日 may be left out after a year: "2024年3月15" is read like "2024年3月15日". Only that shorter
    // form has its day text trimmed.
    const std::string_view day_text =
        nichi != std::string_view::npos ? after_month.substr(0, nichi) : text::trim_view(after_month);
    const std::optional<uint32_t> day = in_range(day_text, 1, 31);
    if (!month || !day) return std::nullopt;
    return full_date(*year, *month, *day);
}

// Accepts "March 15, 2024", "March 15 2024" and "March 15". The month must lead.
std::optional<std::string> parse_english_month_date(std::string_view span) {
    if (!english_month::may_lead(span)) return std::nullopt;
    // Keep this string until the end of the function: the views cut below can point into it.
    const std::string lower = text::lowercase(span);
    const std::optional<english_month::Lead> lead = english_month::leading(lower);
    if (!lead) return std::nullopt;
    const uint32_t month = lead->month;
    const std::string_view rest = lead->rest;
    std::string_view day_text = rest;
    std::optional<std::string_view> year_text;
    // A comma settles where the day ends, and whatever follows it must be the year. In that form
    // the year may have any number of digits that fits.
    if (const size_t comma = rest.find(','); comma != std::string_view::npos) {
        day_text = rest.substr(0, comma);
        year_text = text::trim_view(rest.substr(comma + 1));
    } else if (const size_t space = rest.find(' '); space != std::string_view::npos) {
        const std::string_view first = rest.substr(0, space);
        const std::string_view second = rest.substr(space + 1);
        const std::string_view year_digits = english_month::without_trailing_punctuation(second);
        // Without a comma, the second word is a year only if it has exactly four digits and the
        // first is a day. Otherwise day_text stays the whole rest, whose inner space then fails
        // in_range, so extra words decline the date and are not dropped.
        if (ascii::is_digits(english_month::without_day_suffixes(first)) && year_digits.size() == 4 && ascii::is_digits(year_digits)) {
            day_text = first;
            year_text = second;
        }
    }
    const std::optional<uint32_t> day = in_range(english_month::without_day_suffixes(text::trim_view(day_text)), 1, 31);
    if (!day) return std::nullopt;
    if (year_text) {
        // Only the date's own words: what follows the comma must be its year.
        const std::string_view year_digits = english_month::without_trailing_punctuation(text::trim_view(*year_text));
        if (!ascii::is_digits(year_digits)) return std::nullopt;
        const std::optional<uint32_t> year = ascii::parse_uint32(year_digits);
        if (!year) return std::nullopt;
        return full_date(*year, month, *day);
    }
    return text::concat({month_to_romaji(month), " ", day_to_romaji(*day)});
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    // Every form reads its year, month or day from ASCII digits.
    if (!ascii::contains_digit(text)) return std::nullopt;
    if (std::optional<std::string> spoken = decade(text)) return spoken;
    if (std::optional<std::string> spoken = parse_japanese_date(text)) return spoken;
    if (std::optional<std::string> spoken = parse_english_month_date(text)) return spoken;
    return digit_date(text);
}

}  // namespace veve::tn::ja::date
