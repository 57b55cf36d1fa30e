#include "tn/en/time.h"

#include "ascii.h"
#include "text.h"
#include "tn/en/mod.h"

#include <array>
#include <vector>

namespace veve::tn::en::time {
namespace {

struct Zone {
    std::string_view dotted;
    std::string_view shortForm;
    std::string_view spoken;
};

constexpr std::array<Zone, 6> ZONES{{
    {"e.s.t", "est", "EST"},
    {"p.s.t", "pst", "PST"},
    {"c.s.t", "cst", "CST"},
    {"m.s.t", "mst", "MST"},
    {"g.m.t", "gmt", "GMT"},
    {"u.t.c", "utc", "UTC"},
}};

std::string counted(uint32_t n, std::string_view unit) {
    std::string out = number_to_words(n) + " " + std::string(unit);
    if (n != 1) out += 's';
    return out;
}

// Cuts a zone off the end; the spoken zone, or empty.
std::string_view cut_zone(std::string_view& text) {
    for (const Zone& zone : ZONES) {
        if (text.size() > 4 && text.ends_with(zone.dotted)) {
            text.remove_suffix(zone.dotted.size());
            return zone.spoken;
        }
        if (text.size() >= 3 && text.ends_with(zone.shortForm)) {
            text.remove_suffix(zone.shortForm.size());
            return zone.spoken;
        }
    }
    return {};
}

// Cuts an AM/PM marker off the end, longest form first; the spoken marker, or empty.
std::string_view cut_marker(std::string_view& text) {
    for (const size_t length : {size_t{4}, size_t{3}, size_t{2}}) {
        if (text.size() < length) continue;
        const std::string_view end = text.substr(text.size() - length);
        const std::string_view am = std::string_view("a.m.").substr(0, length);
        const std::string_view pm = std::string_view("p.m.").substr(0, length);
        const bool isAm = length == 2 ? end == "am" : end == am;
        const bool isPm = length == 2 ? end == "pm" : end == pm;
        if (!isAm && !isPm) continue;
        text.remove_suffix(length);
        return isAm ? "AM" : "PM";
    }
    return {};
}

}  // namespace

std::optional<uint32_t> parse_u32(std::string_view text) { return ascii::parse_uint32(text::trim_view(text)); }

std::string spell_hour_minute(uint32_t hour, uint32_t minute, bool oclock) {
    // Hour 0 has no name of its own in English speech ("zero hundred" is none): on the hour it
    // is midnight, else the twelve of the twelve-hour clock, with its half of the day said where
    // no marker after it says it ("00:05" is "twelve oh five AM").
    if (hour == 0) {
        if (oclock && minute == 0) return "midnight";
        return spell_hour_minute(12, minute, false) + (oclock ? " AM" : "");
    }
    const std::string hourWords = number_to_words(hour);
    // An hour of the twenty-four-hour clock on the hour is "sixteen hundred" (the day's end
    // "twenty four hundred"); "sixteen o'clock" is no English.
    if (minute == 0 && oclock && hour > 12) return hourWords + " hundred";
    if (minute == 0) return oclock ? hourWords + " o'clock" : hourWords;
    if (minute <= 9) return hourWords + " oh " + number_to_words(minute);
    return hourWords + " " + number_to_words(minute);
}

std::optional<std::string> spell_colon_time(std::string_view clock, bool marker_found) {
    std::vector<uint32_t> values;
    for (const std::string_view piece : ascii::split(clock, ':')) {
        const std::optional<uint32_t> value = parse_u32(piece);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    if (values.size() == 2) {
        // "24:00" is the end of a day, on the twenty-four-hour clock only.
        const bool day_end = values[0] == 24 && values[1] == 0 && !marker_found;
        if ((values[0] > 23 && !day_end) || values[1] > 59) return std::nullopt;
        return spell_hour_minute(values[0], values[1], !marker_found);
    }
    if (values.size() == 3) {
        if (values[0] > 23 || values[1] > 59 || values[2] > 59) return std::nullopt;
        return counted(values[0], "hour") + " " + counted(values[1], "minute") + " and " +
               counted(values[2], "second");
    }
    return std::nullopt;
}

std::optional<std::string> parse(std::string_view span) {
    // Only ASCII forms are matched, and no character outside ASCII lower-cases to one of their
    // letters, so ASCII lower-casing reads the same as the full one.
    const std::string lowered = ascii::lower(text::trim_view(span));
    std::string_view text = lowered;
    const std::string_view zone = cut_zone(text);
    text = text::trim_view(text);
    const std::string_view marker = cut_marker(text);
    const std::string_view clock = text::trim_view(text);

    std::optional<std::string> words;
    if (clock.find(':') != std::string_view::npos) {
        words = spell_colon_time(clock, !marker.empty());
    } else if (!marker.empty()) {
        if (const size_t point = clock.find('.'); point != std::string_view::npos) {
            const auto hour = parse_u32(clock.substr(0, point));
            const auto minute = parse_u32(clock.substr(point + 1));
            if (hour && minute && *hour <= 23 && *minute <= 59) words = spell_hour_minute(*hour, *minute, false);
        } else if (const auto hour = parse_u32(clock); hour && *hour <= 23) {
            words = number_to_words(*hour == 0 ? 12 : *hour);
        }
    }
    if (!words) return std::nullopt;
    for (const std::string_view added : {marker, zone}) {
        if (added.empty()) continue;
        *words += ' ';
        *words += added;
    }
    return words;
}

}  // namespace veve::tn::en::time
