/*
 * Turns a written clock time into French words in two steps: parse reads the span into a Clock,
 * and format_time speaks it. The form with "h" is tried first and the one with a colon second,
 * both passing through checked for the range test. A span that fits neither gives nothing.
 */
#include "tn/fr/time.h"

#include "ascii.h"
#include "text.h"
#include "tn/fr/mod.h"

namespace veve::tn::fr::time {
namespace {

// Made only by checked, so the hour is at most 23 and the minute at most 59.
struct Clock {
    uint32_t hour;
    uint32_t minute;
};

// Takes the parse results as optionals, so a part that is no number and one out of range fail
// alike: "24h00" gives nothing.
std::optional<Clock> checked(std::optional<uint32_t> hour, std::optional<uint32_t> minute) {
    if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
    return Clock{*hour, *minute};
}

// Digits, "h" (any case) and optional minute digits, with or without blanks about the "h".
std::optional<Clock> with_h(std::string_view text) {
    const std::string lower = text::lowercase(text);
    const size_t h = lower.find('h');
    if (h == std::string::npos) return std::nullopt;
    // Nothing after the "h" means a full hour: "14h" is 14 and 0. Other text there has to be a
    // number, so "14:30 heures" fails here and is left to with_colon.
    const std::string_view minute = text::trim_view(std::string_view(lower).substr(h + 1));
    return checked(ascii::parse_uint32(text::trim_view(std::string_view(lower).substr(0, h))),
                   minute.empty() ? std::optional<uint32_t>(0) : ascii::parse_uint32(minute));
}

// The time without the clock word after it ("14:30 heures", "9:00 h"): the time says it.
std::string_view without_clock_word(std::string_view text) {
    const std::string lower = text::lowercase(text);
    // Each word begins with a blank, so an "h" touching the minutes is not removed.
    for (const std::string_view word : {" heures", " heure", " h"}) {
        if (lower.ends_with(word)) return text::trim_view(text.substr(0, text.size() - word.size()));
    }
    return text;
}

std::optional<Clock> with_colon(std::string_view text) {
    text = without_clock_word(text);
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return checked(ascii::parse_uint32(text::trim_view(text.substr(0, colon))),
                   ascii::parse_uint32(text::trim_view(text.substr(colon + 1))));
}

std::string hour_words(uint32_t hour) {
    // Hours 1 and 21 are the only ones up to 23 that end in "un" and need the feminine; 1 also
    // takes the singular "heure".
    if (hour == 1) return "une heure";
    if (hour == 21) return "vingt et une heures";
    return text::concat({number_to_words(hour), " heures"});
}

}  // namespace

std::string format_time(uint32_t hour, uint32_t minute) {
    // Noon and midnight replace the whole hour phrase, and minutes still follow: "12h30" is "midi
    // trente". Zero minutes are not spoken.
    std::string out = hour == 12 ? "midi" : hour == 0 ? "minuit" : hour_words(hour);
    if (minute != 0) {
        out += ' ';
        out += number_to_words(minute);
    }
    return out;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    std::optional<Clock> clock = with_h(text);
    if (!clock) clock = with_colon(text);
    if (!clock) return std::nullopt;
    return format_time(clock->hour, clock->minute);
}

}  // namespace veve::tn::fr::time
