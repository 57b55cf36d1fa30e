/*
 * Reads a clock time written with a colon or with 時 and 分 into romanised Japanese. parse trims the
 * span and tries colon_form first, then parse_japanese_format. Both take hour and minute through
 * in_range, with upper limits of 23 and 59, and hand the numbers to format_time, which puts the
 * hour reading before the minute reading. Irregular readings come from the two tables, the rest
 * from number_to_words.
 */
#include "tn/ja/time.h"

#include "ascii.h"
#include "text.h"
#include "tn/ja/mod.h"

#include <array>
#include <utility>

namespace veve::tn::ja::time {
namespace {

constexpr std::string_view JI = "\u6642";   // 時
constexpr std::string_view FUN = "\u5206";  // 分

// Hours whose reading is not built from number_to_words plus "ji"; hour_reading searches here
// first, so 4 gives "yo ji".
constexpr std::array<std::pair<uint32_t, std::string_view>, 7> HOURS = {{
    {0, "zero ji"}, {4, "yo ji"}, {7, "shichi ji"}, {9, "ku ji"}, {14, "juu yo ji"}, {17, "juu shichi ji"}, {19, "juu ku ji"},
}};

// The minutes 1 to 9, also after "juu" and the tens.
constexpr std::array<std::string_view, 10> UNIT_MINUTES = {"",       "ippun",  "ni fun",   "sanpun",  "yonpun",
                                                           "go fun", "roppun", "nana fun", "happun", "kyuu fun"};

std::string hour_reading(uint32_t hour) {
    for (const auto& [value, reading] : HOURS) {
        if (value == hour) return std::string(reading);
    }
    return text::concat({number_to_words(hour), " ji"});
}

// Tens and units are read apart: 10 is "juppun", 15 is "juu go fun", and 30 has no units, so the
// word for 3 goes before "juppun". Minute 0 would give an empty string, so format_time handles it
// before calling.
std::string minute_reading(uint32_t minute) {
    const uint32_t tens = minute / 10;
    const uint32_t units = minute % 10;
    if (tens == 0) return std::string(UNIT_MINUTES[units]);
    if (units == 0) {
        if (tens == 1) return "juppun";
        return text::concat({number_to_words(tens), " juppun"});
    }
    if (tens == 1) return text::concat({"juu ", UNIT_MINUTES[units]});
    return text::concat({number_to_words(tens), " juu ", UNIT_MINUTES[units]});
}

// Checks the value and not the digit count, so the "5" of "10:5" passes as minute 5.
std::optional<uint32_t> in_range(std::string_view digits, uint32_t high) {
    if (!ascii::is_digits(digits)) return std::nullopt;
    const std::optional<uint32_t> value = ascii::parse_uint32(digits);
    if (!value || *value > high) return std::nullopt;
    return value;
}

// "10:30", and "10:30時" with the hour's own 時 after it, which the reading says once ("ji").
std::optional<std::string> colon_form(std::string_view span) {
    const size_t colon = span.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    // The first colon splits the span, so "10:30:15" leaves "30:15" as its minutes, which in_range
    // declines.
    std::string_view minute_text = text::trim_view(span.substr(colon + 1));
    if (minute_text.ends_with(JI)) minute_text = text::trim_view(minute_text.substr(0, minute_text.size() - JI.size()));
    const std::optional<uint32_t> hour = in_range(text::trim_view(span.substr(0, colon)), 23);
    const std::optional<uint32_t> minute = in_range(minute_text, 59);
    if (!hour || !minute) return std::nullopt;
    return format_time(*hour, *minute);
}

}  // namespace

std::string format_time(uint32_t hour, uint32_t minute) {
    if (minute == 0) return hour_reading(hour);
    return text::concat({hour_reading(hour), " ", minute_reading(minute)});
}

std::optional<std::string> parse_japanese_format(std::string_view span) {
    const size_t ji = span.find(JI);
    if (ji == std::string_view::npos) return std::nullopt;
    // The hour is not trimmed here: "7 時" is declined because of its blank.
    const std::optional<uint32_t> hour = in_range(span.substr(0, ji), 23);
    if (!hour) return std::nullopt;
    const std::string_view after = span.substr(ji + JI.size());
    const size_t fun = after.find(FUN);
    std::string_view minute_text;
    // Only the time's own characters: nothing may follow 分, so that the text after a time in a
    // sentence ("頃", "に") is read on its own and never dropped.
    if (fun != std::string_view::npos && fun + FUN.size() != after.size()) return std::nullopt;
    if (fun != std::string_view::npos) minute_text = after.substr(0, fun);
    else minute_text = text::trim_view(after);
    if (minute_text.empty()) return hour_reading(*hour);
    // Without 分 the rest after 時 must still be digits: "7時30" is a time, "7時頃" is declined.
    const std::optional<uint32_t> minute = in_range(minute_text, 59);
    if (!minute) return std::nullopt;
    return format_time(*hour, *minute);
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (std::optional<std::string> spoken = colon_form(text)) return spoken;
    return parse_japanese_format(text);
}

}  // namespace veve::tn::ja::time
