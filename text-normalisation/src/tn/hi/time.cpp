#include "tn/hi/time.h"

#include "ascii.h"
#include "text.h"
#include "tn/hi/mod.h"

namespace veve::tn::hi::time {
namespace {

std::string full_hour(uint32_t hour) { return text::concat({number_to_words(hour), " baje"}); }

std::optional<uint32_t> number_of(std::string_view digits) {
    if (!ascii::is_digits(digits)) return std::nullopt;
    return ascii::parse_uint32(digits);
}

// The clock word a time is written with, romanised (in any case) or in Devanagari.
constexpr std::string_view CLOCK_WORDS[] = {"baje", "\u092C\u091C\u0947"};

// The text without the clock word at its end (and the white space before it), or nothing when
// it does not end in one.
std::optional<std::string_view> before_clock_word(std::string_view text) {
    for (const std::string_view word : CLOCK_WORDS) {
        if (text.size() < word.size()) continue;
        const std::string_view end = text.substr(text.size() - word.size());
        if (text::equals_ignoring_ascii_case(end, word)) return text::trim_view(text.substr(0, text.size() - word.size()));
    }
    return std::nullopt;
}

// "14:30", and "14:30 baje" with its clock word after it, which the reading says once.
std::optional<std::string> colon_form(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view minute_text = text::trim_view(text.substr(colon + 1));
    const std::optional<uint32_t> hour = number_of(text::trim_view(text.substr(0, colon)));
    const std::optional<uint32_t> minute = number_of(before_clock_word(minute_text).value_or(minute_text));
    if (!hour || !minute || *hour >= 24 || *minute >= 60) return std::nullopt;
    return format_time(*hour, *minute);
}

std::string_view without_endings(std::string_view text, std::string_view ending) {
    while (text.ends_with(ending)) text = text::trim_view(text.substr(0, text.size() - ending.size()));
    return text;
}

std::optional<std::string> word_form(std::string_view text) {
    // "5 बजे" as "5 baje".
    if (const std::optional<std::string_view> hour_text = before_clock_word(text); hour_text && ascii::is_digits(*hour_text)) {
        const std::optional<uint32_t> hour = number_of(*hour_text);
        if (!hour || *hour > 23) return std::nullopt;
        return full_hour(*hour);
    }
    const std::string lower = text::lowercase(text);
    const size_t baj = lower.find("baj");
    if (baj == std::string::npos) return std::nullopt;
    const std::optional<uint32_t> hour = number_of(text::trim_view(std::string_view(lower).substr(0, baj)));
    if (!hour || *hour > 23) return std::nullopt;
    const std::string_view clock = std::string_view(lower).substr(baj);
    // Words or marks after the clock word are no part of the time: in sentence mode they would
    // be lost ("5 baje ghar", "5 baje.").
    if (clock.size() <= 6 || !clock.starts_with("baj kar")) {
        if (clock != "baj" && clock != "baje") return std::nullopt;
        return full_hour(*hour);
    }
    const std::string_view minutes =
        without_endings(without_endings(text::trim_view(clock.substr(7)), "minat"), "minute");
    if (minutes.empty()) return full_hour(*hour);
    if (!ascii::is_digits(minutes)) return std::nullopt;
    const std::optional<uint32_t> minute = ascii::parse_uint32(minutes);
    if (!minute) return std::nullopt;
    if (*minute >= 60) return full_hour(*hour);
    return format_time(*hour, *minute);
}

}  // namespace

std::string format_time(uint32_t hour, uint32_t minute) {
    if (minute == 0) return full_hour(hour);
    return text::concat({number_to_words(hour), " baj kar ", number_to_words(minute), " minat"});
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    // Both forms read the hour from ASCII digits, which lower-casing neither makes nor takes
    // away: a span without one is declined before it is lower-cased.
    if (!ascii::contains_digit(text)) return std::nullopt;
    if (auto spoken = colon_form(text)) return spoken;
    return word_form(text);
}

}  // namespace veve::tn::hi::time
