/*
 * Turns a written clock time into Spanish words. `parse` first looks for a clock word at the end:
 * with one, the time passes stricter checks and goes to `clock_with_word`; without one it needs a
 * colon and goes to `format_time`. On both paths an hour above 23 or a minute above 59 gives no
 * reading.
 */
#include "tn/es/time.h"

#include "ascii.h"
#include "text.h"
#include "tn/es/mod.h"

namespace veve::tn::es::time {

std::string format_time(uint32_t hour, uint32_t minute) {
    // Only the exact hour has a name of its own: 0:30 falls through and is said as hour and
    // minutes.
    if (minute == 0 && hour == 0) return "medianoche";
    if (minute == 0 && hour == 12) return "mediodia";
    const std::string hour_words = number_to_words(hour);
    if (minute == 0) return text::concat({hour_words, " en punto"});
    return text::concat({hour_words, " ", number_to_words(minute)});
}

std::string clock_with_word(uint32_t hour, uint32_t minute) {
    // The hour agrees with "hora": "una hora", "veintiuna horas".
    std::string out = hour == 1 ? "una" : hour == 21 ? "veintiuna" : number_to_words(hour);
    if (minute != 0) {
        out += ' ';
        out += number_to_words(minute);
    }
    out += hour == 1 ? " hora" : " horas";
    return out;
}

std::optional<std::string> parse(std::string_view span) {
    std::string_view text = text::trim_view(span);
    // A clock word after the time ("14:30 h", "9:00 horas") is said once, after it; with it, a
    // full stop between the hour and two-digit minutes makes a time too ("14.30 h").
    const std::string lower = ascii::lower(text);
    // Each word carries its leading blank, so "9:00h" does not match here. Once one matches, a
    // time that fails the checks declines at once and never reaches the colon path below.
    for (const std::string_view word : {" horas", " hora", " hrs", " hs", " h"}) {
        if (!std::string_view(lower).ends_with(word)) continue;
        const std::string_view time = text::trim_view(text.substr(0, text.size() - word.size()));
        const size_t mark = time.find_first_of(":.");
        if (mark == std::string_view::npos || time.find_first_of(":.", mark + 1) != std::string_view::npos) return std::nullopt;
        const std::string_view minutes = time.substr(mark + 1);
        // After a colon one digit of minutes will do ("9:5 h"), but a full stop needs two, so "9.5
        // h" declines instead of becoming five past nine.
        if (minutes.empty() || minutes.size() > 2 || (time[mark] == '.' && minutes.size() != 2) ||
            !ascii::is_digits(minutes) || !ascii::is_digits(time.substr(0, mark)))
            return std::nullopt;
        const std::optional<uint32_t> hour = ascii::parse_uint32(time.substr(0, mark));
        const std::optional<uint32_t> minute = ascii::parse_uint32(minutes);
        if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
        return clock_with_word(*hour, *minute);
    }
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    // Both sides are trimmed, so blanks around the colon are allowed ("14 : 30").
    const std::optional<uint32_t> hour = ascii::parse_uint32(text::trim_view(text.substr(0, colon)));
    const std::optional<uint32_t> minute = ascii::parse_uint32(text::trim_view(text.substr(colon + 1)));
    if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
    return format_time(*hour, *minute);
}

}  // namespace veve::tn::es::time
