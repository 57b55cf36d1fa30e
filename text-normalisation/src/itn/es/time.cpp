/*
 * Rewrites Spanish spoken clock times by peeling a span from its end. parse first tries two
 * special shapes, "... para las ..." and an afternoon half hour without an article, and after them
 * insists on "la" or "las". It then cuts off the UTC offset, the a.m. or p.m. words and the part
 * of the day, in that order, and matches what is left against the ways of saying hour and minutes.
 * Times said as minutes before an hour go through minutes_before, which may change the hour and
 * with it the article.
 */
#include "itn/es/time.h"

#include "int128.h"
#include "itn/es/cardinal.h"
#include "text.h"

#include <cstdint>
#include <vector>

namespace veve::itn::es::time {
namespace {

// Number words as a signed 64-bit value; a value beyond that range is no value.
std::optional<int64_t> number_of(std::string_view words) {
    const std::optional<int128> value = cardinal::words_to_number(words);
    // The range is tested before the cast, which would otherwise change a larger value silently.
    if (!value || *value > INT64_MAX || *value < INT64_MIN) return std::nullopt;
    return static_cast<int64_t>(*value);
}

std::string two_digits(int64_t minutes) {
    std::string digits = std::to_string(minutes);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return digits;
}

// Hour 1 takes "la" whatever was said; other hours keep the spoken article.
std::string_view article_for(int64_t hour, std::string_view spoken) { return hour == 1 ? "la" : spoken; }

struct Clock {
    int64_t hour;
    int64_t minutes;
};

// hour × 60 − minutes, as an hour of 0 to 23 and minutes of 0 to 59.
Clock minutes_before(int64_t hour, int64_t minutes) {
    // The sum is done in 128 bits because the minutes may be any 64-bit value. Hour 3 less 15 is
    // 165, which gives 2:45.
    const int128 total = int128{hour} * 60 - int128{minutes};
    int128 hours = total / 60;
    int128 rest = total % 60;
    // C++ division rounds towards zero, so a negative total needs a borrow: hour 0 less 15 leaves
    // 0 hours and -15 minutes, which become -1 and 45, and the wrap below makes that 23:45.
    if (rest < 0) {
        rest += 60;
        hours -= 1;
    }
    hours %= 24;
    if (hours < 0) hours += 24;
    return {static_cast<int64_t>(hours), static_cast<int64_t>(rest)};
}

std::string with_minutes(std::string_view article, const Clock& clock) {
    return text::concat({article, " ", std::to_string(clock.hour), ":", two_digits(clock.minutes)});
}

std::optional<std::string> before_hour(std::string_view minutes_words, std::string_view hour_words) {
    const auto minutes = parse_minutes_before(minutes_words);
    const auto hour = parse_hour_word(hour_words);
    if (!minutes || !hour) return std::nullopt;
    const Clock clock = minutes_before(*hour, *minutes);
    // The article follows the computed hour, not the spoken one: "cuarto para las dos" is "la
    // 1:45".
    return with_minutes(clock.hour == 1 ? "la" : "las", clock);
}

// Cuts `ending` off the end of `text`; whether it stood there.
bool cut_ending(std::string_view& text, std::string_view ending) {
    if (!text.ends_with(ending)) return false;
    text.remove_suffix(ending.size());
    return true;
}

// `written` is empty when no offset was read. `rest` is a view into the caller's text, which must
// outlive it.
struct Offset {
    std::optional<std::string> written;
    std::string_view rest;
};

Offset utc_offset(std::string_view rest) {
    for (const auto& [spoken, sign] : {std::pair<std::string_view, std::string_view>{" u t c más ", "+"},
                                       std::pair<std::string_view, std::string_view>{" u t c menos ", "-"}}) {
        // The leading space in the pattern means something must stand before the offset. "tres y
        // media u t c más dos" gives "UTC+2" and leaves "tres y media". If the words after the
        // sign are no number, the text comes back uncut.
        const size_t at = rest.find(spoken);
        if (at == std::string_view::npos) continue;
        const std::optional<int128> value = cardinal::words_to_number(rest.substr(at + spoken.size()));
        if (!value) continue;
        return {text::concat({"UTC", sign, to_decimal(*value)}), rest.substr(0, at)};
    }
    return {std::nullopt, rest};
}

}  // namespace

std::optional<int64_t> parse_hour_word(std::string_view word) {
    const std::string_view trimmed = text::trim_view(word);
    std::optional<int64_t> hour;
    if (trimmed == "un" || trimmed == "una" || trimmed == "uno") {
        hour = 1;
    } else if (trimmed == "cero") {
        hour = 0;
    } else {
        hour = number_of(trimmed);
    }
    if (hour && *hour > 23) return std::nullopt;
    return hour;
}

std::optional<int64_t> parse_minutes_before(std::string_view word) {
    const std::string_view trimmed = text::trim_view(word);
    if (trimmed == "media") return 30;
    if (trimmed == "cuarto" || trimmed == "un cuarto") return 15;
    // No upper limit is set on the minutes, since minutes_before carries them over into earlier
    // hours.
    return number_of(trimmed);
}

std::string format_time(std::string_view article, int64_t hour, int64_t minutes,
                        const std::optional<std::string>& marker, const std::optional<std::string>& offset) {
    // A marker forces the minutes out even at zero, so "la una pe eme" is "la 1:00 p.m.".
    std::string out = minutes > 0 || (minutes == 0 && marker)
                          ? text::concat({article, " ", std::to_string(hour), ":", two_digits(minutes)})
                          : text::concat({article, " ", std::to_string(hour)});
    for (const auto& piece : {marker, offset}) {
        if (!piece) continue;
        out += ' ';
        out += *piece;
    }
    return out;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string lowered = text::lowercase(span);
    const std::string_view text = text::trim_view(lowered);
    if (const size_t at = text.find(" para las "); at != std::string_view::npos) {
        // 10 is the length of " para las ". If either side cannot be read, the span goes on to the
        // other forms.
        if (auto answer = before_hour(text.substr(0, at), text.substr(at + 10))) return answer;
    }
    // This form has no article: "tres y media de la tarde" is "3:30 p.m.". The numbers 12 and 8
    // are the lengths of the two endings.
    if (text.size() >= 12 && text.ends_with(" de la tarde")) {
        std::string_view front = text::trim_view(text.substr(0, text.size() - 12));
        if (front.size() >= 8 && cut_ending(front, " y media")) {
            if (const auto hour = parse_hour_word(text::trim_view(front)))
                return text::concat({std::to_string(*hour), ":30 p.m."});
        }
    }
    if (text.size() < 3) return std::nullopt;
    std::string_view spoken_article;
    if (text.starts_with("la ")) {
        spoken_article = "la";
    } else if (text.starts_with("las ")) {
        spoken_article = "las";
    } else {
        return std::nullopt;
    }
    // The offset has to go first, because the cuts below look only at the very end of the text.
    const Offset offset = utc_offset(text::trim_view(text.substr(spoken_article.size() + 1)));
    std::string_view rest = text::trim_view(offset.rest);
    std::optional<std::string> marker;
    if (cut_ending(rest, " a eme")) {
        marker = "a.m.";
    } else if (cut_ending(rest, " pe eme")) {
        marker = "p.m.";
    }
    rest = text::trim_view(rest);
    std::optional<std::string> day_part;
    if (cut_ending(rest, " de la tarde")) {
        day_part = "p.m.";
    } else if (cut_ending(rest, " de la mañana")) {
        day_part = "a.m.";
    }
    // A spoken "a eme" or "pe eme" wins over the part of the day, which has been cut off either
    // way so that it does not reach the number words.
    if (!marker) marker = day_part;
    const std::string_view clock = text::trim_view(rest);
    const auto answer = [&](int64_t hour, int64_t minutes) {
        return format_time(article_for(hour, spoken_article), hour, minutes, marker, offset.written);
    };

    // "las dos menos cuarto" is 120 less 15, or 105 minutes, written "la 1:45". The article is
    // chosen again here because the hour has moved.
    if (const size_t at = clock.find(" menos "); at != std::string_view::npos) {
        const auto hour = parse_hour_word(clock.substr(0, at));
        const auto minutes = parse_minutes_before(clock.substr(at + 7));
        if (hour && minutes) {
            const Clock before = minutes_before(*hour, *minutes);
            return format_time(before.hour == 1 ? "la" : "las", before.hour, before.minutes, marker, offset.written);
        }
    }
    // Once one of these endings matches, an hour that cannot be read ends the parse, with no try
    // at the forms below.
    for (const auto& [ending, minutes] : {std::pair<std::string_view, int64_t>{" y cuarto", 15},
                                          std::pair<std::string_view, int64_t>{" y media", 30}}) {
        if (clock.size() < ending.size() || !clock.ends_with(ending)) continue;
        const auto hour = parse_hour_word(clock.substr(0, clock.size() - ending.size()));
        if (!hour) return std::nullopt;
        return answer(*hour, minutes);
    }
    for (const std::string_view joiner : {std::string_view(" y "), std::string_view(" con ")}) {
        // The split is at the first joiner, so in "tres y treinta y cinco" the hour is "tres" and
        // "treinta y cinco" stays whole as the minutes.
        const size_t at = clock.find(joiner);
        if (at == std::string_view::npos) continue;
        const auto hour = parse_hour_word(clock.substr(0, at));
        const auto minutes = number_of(clock.substr(at + joiner.size()));
        if (hour && minutes && *minutes < 60) return answer(*hour, *minutes);
    }
    // Without a joiner the first word is the hour and all the others are the minutes, as in "tres
    // treinta".
    const std::vector<std::string> words = text::split_white_space(clock);
    if (words.empty()) return std::nullopt;
    const auto hour = parse_hour_word(words.front());
    if (!hour) return std::nullopt;
    if (words.size() == 1) {
        // An hour by itself counts as a time only with a marker, which may come from the part of
        // the day: "las tres de la tarde" is "las 3:00 p.m.".
        if (!marker) return std::nullopt;
        return answer(*hour, 0);
    }
    const auto minutes = number_of(text::join_words(words, 1));
    if (!minutes || *minutes < 1 || *minutes > 59) return std::nullopt;
    return answer(*hour, *minutes);
}

}  // namespace veve::itn::es::time
