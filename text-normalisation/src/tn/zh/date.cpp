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

std::string year_part(std::string_view digits) { return text::concat({spell_digits(digits), " nian"}); }
std::string month_part(uint32_t month) { return text::concat({number_to_words(month), " yue"}); }
std::string day_part(uint32_t day) { return text::concat({number_to_words(day), " ri"}); }

std::optional<std::string> decade(std::string_view text) {
    if (text.size() != 5 || text.back() != 's' || !ascii::is_digits(text.substr(0, 4))) return std::nullopt;
    const std::optional<uint32_t> value = ascii::parse_uint32(text.substr(0, 4));
    if (!value || *value < 1000 || *value % 10 != 0) return std::nullopt;
    return text::concat({spell_digits(text.substr(0, 4)), " nian dai"});
}

// What a number part of a marker date says: absent (no part), out of range or too large for
// 32 bits (the whole form declines), or a value.
enum class Reading { Absent, Fails, Value };

Reading read_part(std::string_view text, uint32_t low, uint32_t high, uint32_t& value) {
    if (!ascii::is_digits(text)) return Reading::Absent;
    const std::optional<uint32_t> read = ascii::parse_uint32(text);
    if (!read || *read < low || *read > high) return Reading::Fails;
    value = *read;
    return Reading::Value;
}

std::optional<std::string> with_markers(std::string_view text) {
    constexpr std::string_view YEAR = "年";
    constexpr std::string_view MONTH = "月";
    const size_t year = text.find(YEAR);
    const bool has_month = text.find(MONTH) != std::string_view::npos;
    if (year == std::string_view::npos && !has_month) return std::nullopt;
    std::vector<std::string> parts;
    std::string_view rest = text;
    if (year != std::string_view::npos) {
        if (ascii::is_digits(text.substr(0, year))) parts.push_back(year_part(text.substr(0, year)));
        rest = text.substr(year + YEAR.size());
    }
    uint32_t value = 0;
    if (has_month) {
        const size_t month = rest.find(MONTH);
        if (month == std::string_view::npos) return std::nullopt;
        const Reading reading = read_part(text::trim_view(rest.substr(0, month)), 1, 12, value);
        if (reading == Reading::Fails) return std::nullopt;
        if (reading == Reading::Value) parts.push_back(month_part(value));
        rest = rest.substr(month + MONTH.size());
    }
    size_t day = rest.find("日");
    if (day == std::string_view::npos) day = rest.find("号");
    if (day != std::string_view::npos) {
        const Reading reading = read_part(text::trim_view(rest.substr(0, day)), 1, 31, value);
        if (reading == Reading::Fails) return std::nullopt;
        if (reading == Reading::Value) parts.push_back(day_part(value));
    } else {
        const std::string_view bare = text::trim_view(rest);
        if (ascii::is_digits(bare)) {
            const std::optional<uint32_t> read = ascii::parse_uint32(bare);
            if (!read) return std::nullopt;
            if (*read >= 1 && *read <= 31) parts.push_back(day_part(*read));
        }
    }
    if (parts.empty()) return std::nullopt;
    return text::join_words(parts);
}

std::optional<std::string> english(std::string_view span) {
    const std::string lowered = text::lowercase(span);
    const std::optional<english_month::Lead> lead = english_month::leading(lowered);
    if (!lead) return std::nullopt;
    const uint32_t month = lead->month;
    const std::string_view rest = lead->rest;
    std::string_view day_text = rest;
    std::string_view year_text;
    if (const size_t comma = rest.find(','); comma != std::string_view::npos) {
        day_text = rest.substr(0, comma);
        year_text = text::trim_view(rest.substr(comma + 1));
    } else if (const std::vector<std::string_view> pieces = ascii::split(rest, ' '); pieces.size() == 2) {
        const std::string_view day = without_day_suffixes(pieces[0]);
        const std::string_view year = without_trailing_punctuation(pieces[1]);
        if ((day.empty() || ascii::is_digits(day)) && year.size() == 4 && ascii::is_digits(year)) {
            day_text = pieces[0];
            year_text = pieces[1];
        }
    }
    const std::optional<uint32_t> day = ascii::parse_uint32(without_day_suffixes(text::trim_view(day_text)));
    if (!day || *day < 1 || *day > 31) return std::nullopt;
    std::vector<std::string> parts;
    const std::string_view year = without_trailing_punctuation(text::trim_view(year_text));
    if (ascii::is_digits(year)) parts.push_back(year_part(year));
    parts.push_back(month_part(month));
    parts.push_back(day_part(*day));
    return text::join_words(parts);
}

std::optional<std::string> numeric(std::string_view text) {
    char separator = 0;
    if (text.find('/') != std::string_view::npos) {
        separator = '/';
    } else if (std::count(text.begin(), text.end(), '-') == 2) {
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
    if (text.empty()) return std::nullopt;
    if (std::optional<std::string> spoken = decade(text)) return spoken;
    if (std::optional<std::string> spoken = with_markers(text)) return spoken;
    if (std::optional<std::string> spoken = english(text)) return spoken;
    return numeric(text);
}

}  // namespace veve::tn::zh::date
