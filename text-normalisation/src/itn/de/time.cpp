/*
 * Turns a spoken clock time into digits with "Uhr" by trying shapes in a fixed order, the first
 * answer winning. The shapes with seconds, "halb", "viertel" and "vor" or "nach" get the whole
 * text and strip such suffixes as they accept themselves. Only then does parse take a spelled-out
 * zone off the end once and pass the rest to glued and main_form. Day period and zone are carried
 * beside the numbers and put back behind the finished time.
 */
#include "itn/de/time.h"

#include "ascii.h"
#include "itn/de/cardinal.h"
#include "itn/de/written.h"
#include "text.h"

#include <array>
#include <vector>

namespace veve::itn::de::time {
namespace {

constexpr std::array<std::string_view, 7> ZONE_CODES{"est", "pst", "cst", "mst", "cet", "gmt", "utc"};

std::optional<int128> read(std::string_view words) { return cardinal::words_to_number(text::trim_view(words)); }

// The suffixes appended after the time: the day period first, then the zone.
std::string with_suffixes(std::string time, std::optional<std::string_view> period,
                          const std::optional<std::string>& zone) {
    if (period) time += text::concat({" ", *period});
    if (zone) time += text::concat({" ", *zone});
    return time;
}

// Pads both numbers to two digits but checks no range; any limit is up to the caller.
std::string clock(int128 hour, int128 minute) {
    return text::concat({written::two_digits(hour), ":", written::two_digits(minute), " Uhr"});
}

// The text after the first occurrence of `word`, and what precedes it.
struct Split {
    std::string_view before;
    std::string_view after;
};

std::optional<Split> split_at(std::string_view text, std::string_view word) {
    const size_t at = text.find(word);
    if (at == std::string_view::npos) return std::nullopt;
    return Split{text.substr(0, at), text.substr(at + word.size())};
}

std::optional<std::string> with_seconds(std::string_view t) {
    if (t.find("minute") == std::string_view::npos || t.find("sekunde") == std::string_view::npos) return std::nullopt;
    const auto [r, zone] = extract_timezone(t);
    const std::optional<Split> uhr = split_at(r, " uhr ");
    if (!uhr) return std::nullopt;
    // The plural has to be tried first: " minute" also matches inside " minuten" and would leave
    // an "n" in front of the seconds, which the test for a space below would then refuse.
    std::optional<Split> minute = split_at(uhr->after, " minuten");
    if (!minute) minute = split_at(uhr->after, " minute");
    if (!minute || !minute->after.starts_with(' ')) return std::nullopt;
    std::string_view second_text = minute->after;
    if (const std::optional<Split> seconds = split_at(second_text, " sekunden")) {
        second_text = seconds->before;
    } else if (const std::optional<Split> second = split_at(second_text, " sekunde")) {
        second_text = second->before;
    }
    const std::optional<int64_t> h = parse_time_number(uhr->before);
    const std::optional<int64_t> m = parse_time_number(minute->before);
    const std::optional<int64_t> s = parse_time_number(second_text);
    if (!h || !m || !s) return std::nullopt;
    const std::string time = text::concat(
        {written::two_digits(*h), ":", written::two_digits(*m), ":", written::two_digits(*s), " Uhr"});
    return with_suffixes(time, std::nullopt, zone);
}

std::optional<std::string> half(std::string_view t) {
    if (t.size() <= 4 || !t.starts_with("halb ")) return std::nullopt;
    const std::optional<int128> h = read(t.substr(5));
    if (!h) return std::nullopt;
    // "halb" names the hour that is coming, so the time lies in the one before. Adding 23 modulo
    // 24 steps back without going below zero: "halb acht" is (8 + 23) % 24 = 7, so "07:30 Uhr",
    // and hour 0 becomes 23.
    return clock((*h + 23) % 24, 30);
}

std::optional<std::string> quarter(std::string_view t) {
    if (t.size() <= 11) return std::nullopt;
    if (t.starts_with("viertel vor ")) {
        const auto [x, period] = extract_time_modifier(t.substr(12));
        const std::optional<int128> h = read(x);
        if (!h) return std::nullopt;
        return with_suffixes(clock((*h + 23) % 24, 45), period, std::nullopt);
    }
    // The period is cut off before the zone is looked for, so here the zone is spoken first:
    // "viertel nach acht e s t abends" is "08:15 Uhr abends est".
    if (t.starts_with("viertel nach ")) {
        const auto [x, period] = extract_time_modifier(t.substr(13));
        const auto [y, zone] = extract_timezone(text::trim_view(x));
        const std::optional<int128> h = read(y);
        if (!h) return std::nullopt;
        return with_suffixes(clock(*h, 15), period, zone);
    }
    return std::nullopt;
}

std::optional<std::string> before_after(std::string_view t) {
    if (const std::optional<Split> vor = split_at(t, " vor ")) {
        const std::optional<int128> m = read(vor->before);
        const std::optional<int128> h = read(vor->after);
        // Sixty minutes or more before the hour are no time.
        if (!m || !h || *m >= 60) return std::nullopt;
        // Counts back from the full hour: "zehn vor acht" is hour 7 and minute 60 - 10 = 50.
        return clock((*h + 23) % 24, 60 - *m);
    }
    if (const std::optional<Split> nach = split_at(t, " nach ")) {
        const auto [y, zone] = extract_timezone(nach->after);
        const std::optional<int128> m = read(nach->before);
        const std::optional<int128> h = read(y);
        if (!m || !h) return std::nullopt;
        return with_suffixes(clock(*h, *m), std::nullopt, zone);
    }
    return std::nullopt;
}

// Handles "uhr" run together with the hour, as in "achtuhrdreißig" for "08:30 Uhr"; a text with "
// uhr" is left to main_form. The first test proves that "uhr" is present, which is why the split
// below is dereferenced unchecked.
std::optional<std::string> glued(std::string_view r, const std::optional<std::string>& zone) {
    if (r.find("uhr") == std::string_view::npos || r.find(" uhr") != std::string_view::npos) return std::nullopt;
    const Split uhr = *split_at(r, "uhr");
    const std::optional<int128> h = read(uhr.before);
    if (!h) return std::nullopt;
    if (uhr.after.empty()) return with_suffixes(text::concat({to_decimal(*h), " Uhr"}), std::nullopt, zone);
    if (const std::optional<int128> m = read(uhr.after); m && *m < 60)
        return with_suffixes(clock(*h, *m), std::nullopt, zone);
    // The minutes may have a zone code stuck to them. It is cut off and the rest read again, so
    // "achtuhrdreißigest" gives "08:30 Uhr est".
    for (const std::string_view code : ZONE_CODES) {
        if (!uhr.after.ends_with(code)) continue;
        const std::optional<int128> m = read(uhr.after.substr(0, uhr.after.size() - code.size()));
        if (m && *m < 60) return text::concat({clock(*h, *m), " ", code});
    }
    return std::nullopt;
}

// Gets the text with its zone already removed, so a period spoken before the zone is now at the
// end: "acht uhr dreißig abends e s t" is "08:30 Uhr abends est". A full hour without minutes is
// not padded: "acht uhr" is "8 Uhr".
std::optional<std::string> main_form(std::string_view r, const std::optional<std::string>& zone) {
    const auto [rest, period] = extract_time_modifier(r);
    const std::optional<Split> uhr = split_at(rest, " uhr");
    if (!uhr) return std::nullopt;
    const std::optional<int64_t> h = parse_time_number(text::trim_view(uhr->before));
    if (!h) return std::nullopt;
    const std::string_view minute_text = text::trim_view(uhr->after);
    if (minute_text.empty()) return with_suffixes(text::concat({std::to_string(*h), " Uhr"}), period, zone);
    const std::optional<int64_t> m = parse_time_number(minute_text);
    if (!m || *m > 59) return std::nullopt;
    return with_suffixes(clock(*h, *m), period, zone);
}

}  // namespace

// Collects single letters from the end: "acht uhr e s t" gives "acht uhr" and "est". One letter
// alone is not enough for a zone. The returned rest is a view into the argument, which must
// outlive it, while the zone is a string of its own.
std::pair<std::string_view, std::optional<std::string>> extract_timezone(std::string_view text) {
    const std::vector<std::string> words = text::split_white_space(text);
    if (words.size() < 3) return {text, std::nullopt};
    size_t letters = 0;
    while (letters < words.size()) {
        const std::string& word = words[words.size() - 1 - letters];
        if (word.size() != 1 || !ascii::is_letter(word[0])) break;
        ++letters;
    }
    if (letters < 2) return {text, std::nullopt};
    std::string zone;
    for (size_t i = words.size() - letters; i < words.size(); ++i) zone += words[i];
    if (letters == words.size()) return {std::string_view(), zone};
    // The rest ends where the first zone letter begins: after the last word before it.
    size_t end = 0;
    size_t at = 0;
    for (size_t i = 0; i < words.size() - letters; ++i) {
        // Each search starts behind the previous word, so a repeated word is found at its own
        // place and not at the first one.
        at = text.find(words[i], at);
        end = at + words[i].size();
        at = end;
    }
    return {text::trim_view(text.substr(0, end)), zone};
}

// Both returned views point into the argument. The period is cut from the text itself, so it keeps
// the spelling it had there.
std::pair<std::string_view, std::optional<std::string_view>> extract_time_modifier(std::string_view text) {
    if (text.size() < 6) return {text, std::nullopt};
    for (const std::string_view word : {std::string_view("nachts"), std::string_view("mittags"),
                                        std::string_view("morgens"), std::string_view("abends")}) {
        if (word.size() == 7 && text.size() <= 6) continue;
        if (!text.ends_with(word)) continue;
        return {text::trim_view(text.substr(0, text.size() - word.size())), text.substr(text.size() - word.size())};
    }
    return {text, std::nullopt};
}

std::optional<int64_t> parse_time_number(std::string_view text) {
    const std::string_view t = text::trim_view(text);
    // These forms are answered before the cardinal reader is asked, so "ein uhr" and "eine minute"
    // count as 1 whatever it makes of a lone article.
    if (t == "einer" || t == "eine" || t == "eins" || t == "ein") return 1;
    if (t == "null") return 0;
    const std::optional<int128> value = cardinal::words_to_number(t);
    // The limit must be tested before the cast, which would otherwise change a larger value.
    if (!value || *value > INT64_MAX) return std::nullopt;
    return static_cast<int64_t>(*value);
}

std::optional<std::string> parse(std::string_view span) {
    // Owns the lower-case text that the views in every shape point into, so it has to live until
    // the answer is built.
    const std::string t = text::trim(text::lowercase(span));
    if (auto answer = with_seconds(t)) return answer;
    if (auto answer = half(t)) return answer;
    if (auto answer = quarter(t)) return answer;
    if (auto answer = before_after(t)) return answer;
    const auto [r, zone] = extract_timezone(t);
    if (auto answer = glued(r, zone)) return answer;
    return main_form(r, zone);
}

}  // namespace veve::itn::de::time
