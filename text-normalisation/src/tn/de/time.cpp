/*
 * Reads a written German clock time by trying three shapes in turn: a time with a clock word at
 * its end, a bare time with a colon, and an hour with "Uhr" after it. Each shape checks the hour
 * and the minutes through digits_value and gives nothing when they don't fit. The words are put
 * together in clock_with_word, and format_time puts the names for midnight and noon in front of
 * it.
 */
#include "tn/de/time.h"

#include "ascii.h"
#include "text.h"
#include "tn/de/mod.h"

namespace veve::tn::de::time {
namespace {

// The bound is inclusive, 23 for hours and 59 for minutes. Blanks around the digits are dropped,
// while a sign, a letter or a second mark makes the piece fail.
std::optional<uint32_t> digits_value(std::string_view piece, uint32_t largest) {
    const std::string_view trimmed = text::trim_view(piece);
    if (!ascii::is_digits(trimmed)) return std::nullopt;
    const std::optional<uint32_t> value = ascii::parse_uint32(trimmed);
    if (!value || *value > largest) return std::nullopt;
    return value;
}

// Splits at the first colon, so "14:30:15" leaves "30:15" as the minutes and is refused.
std::optional<std::string> colon_shape(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<uint32_t> hour = digits_value(text.substr(0, colon), 23);
    const std::optional<uint32_t> minute = digits_value(text.substr(colon + 1), 59);
    if (!hour || !minute) return std::nullopt;
    return format_time(*hour, *minute);
}

// "14 Uhr 30" splits into "14" and "30". Without minutes the full hour goes through format_time,
// so "12 Uhr" is "mittag", while "12:00 Uhr" is "zwoelf uhr" by way of with_clock_word.
std::optional<std::string> uhr_shape(std::string_view text) {
    const std::string lower = ascii::lower(text);
    const size_t at = lower.find(" uhr");
    if (at == std::string::npos) return std::nullopt;
    const std::optional<uint32_t> hour = digits_value(std::string_view(lower).substr(0, at), 23);
    if (!hour) return std::nullopt;
    const std::string_view rest = text::trim_view(std::string_view(lower).substr(at + 4));
    if (rest.empty()) return format_time(*hour, 0);
    const std::optional<uint32_t> minute = digits_value(rest, 59);
    if (!minute) return std::nullopt;
    return format_time(*hour, *minute);
}

// "14.30": the hour and the minutes with a full stop between them, which makes a time only with
// the clock word after it.
std::optional<std::string> with_clock_word(std::string_view text) {
    // The views below point into this string, so it has to outlive them.
    const std::string lower = ascii::lower(text);
    std::string_view rest(lower);
    if (rest.ends_with(" uhr")) rest.remove_suffix(4);
    else if (rest.ends_with(" h")) rest.remove_suffix(2);
    else return std::nullopt;
    rest = text::trim_view(rest);
    const size_t mark = rest.find_first_of(":.");
    // Exactly one mark is allowed, which keeps out dates and times with seconds.
    if (mark == std::string_view::npos || rest.find_first_of(":.", mark + 1) != std::string_view::npos) return std::nullopt;
    const std::string_view minutes = rest.substr(mark + 1);
    // A full stop needs two digits after it, so "14.5 h" stays a decimal number of hours; a colon
    // also takes one, as in "9:5 Uhr".
    if (minutes.empty() || minutes.size() > 2 || (rest[mark] == '.' && minutes.size() != 2)) return std::nullopt;
    const std::optional<uint32_t> hour = digits_value(rest.substr(0, mark), 23);
    const std::optional<uint32_t> minute = digits_value(minutes, 59);
    if (!hour || !minute) return std::nullopt;
    return clock_with_word(*hour, *minute);
}

// The hour before "uhr": one is "ein uhr".
std::string hour_words(uint32_t hour) { return hour == 1 ? std::string("ein") : number_to_words(hour); }

}  // namespace

// Checks no range; the shapes above do that before they call. Only the hour is shortened to "ein",
// so 1:01 is "ein uhr eins".
std::string clock_with_word(uint32_t hour, uint32_t minute) {
    std::string out = hour_words(hour) + " uhr";
    if (minute != 0) {
        out += ' ';
        out += number_to_words(minute);
    }
    return out;
}

// Only the exact full hour has a name: 0:30 is "null uhr dreissig".
std::string format_time(uint32_t hour, uint32_t minute) {
    if (hour == 0 && minute == 0) return "mitternacht";
    if (hour == 12 && minute == 0) return "mittag";
    return clock_with_word(hour, minute);
}

// No text fits two shapes: a clock word at the end spoils the minutes of colon_shape, and a mark
// before it spoils the hour of uhr_shape.
std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    if (auto answer = with_clock_word(text)) return answer;
    if (auto answer = colon_shape(text)) return answer;
    return uhr_shape(text);
}

}  // namespace veve::tn::de::time
