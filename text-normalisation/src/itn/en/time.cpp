/*
 * Turns spoken clock times into digits through two entry points that share their helpers. Both
 * peel a time zone and then a period off the end, while a lower-case copy for matching and the
 * input as written are cut in step. parse then tries its phrase patterns in turn, down to an hour
 * followed by minutes. parse_clock tries its own word rules first and falls back to parse for the
 * other readings.
 */
#include "itn/en/time.h"

#include "ascii.h"
#include "itn/en/cardinal.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace veve::itn::en::time {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> ZONES = {{
    {"g m t", "gmt"}, {"e s t", "est"}, {"p s t", "pst"}, {"c s t", "cst"}, {"m s t", "mst"},
}};
// The zones the clock of the sentence search reads besides, spaced or not; all of them written
// in capitals there ("until twenty forty five cet" is 20:45 CET).
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> MORE_ZONES = {{
    {"u t c", "utc"}, {"e d t", "edt"}, {"p d t", "pdt"}, {"c d t", "cdt"}, {"m d t", "mdt"}, {"c e t", "cet"},
    {"c e s t", "cest"}, {"b s t", "bst"}, {"j s t", "jst"}, {"a e s t", "aest"}, {"a e d t", "aedt"},
    {"h s t", "hst"}, {"a k s t", "akst"},
}};
// Each entry starts with a space, so a period counts only after something else: "am" alone is no
// period.
constexpr std::array<std::string_view, 7> PERIODS = {" a m", " am", " p m", " pm", " in the morning", " in the afternoon",
                                                     " in the evening"};
// The place in the table plus one is the hour, so the order must stay.
constexpr std::array<std::string_view, 12> HOURS = {"one", "two",   "three", "four",   "five",   "six",
                                                    "seven", "eight", "nine",  "ten", "eleven", "twelve"};
constexpr std::array<std::string_view, 4> MINUTE_TENS = {"twenty", "thirty", "forty", "fifty"};
constexpr std::array<std::string_view, 9> MINUTE_ONES = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

template <size_t N>
std::optional<size_t> index_of(const std::array<std::string_view, N>& words, std::string_view word) {
    for (size_t i = 0; i < N; ++i)
        if (words[i] == word) return i;
    return std::nullopt;
}

std::optional<int64_t> number(std::string_view words) { return cardinal::to_int64(cardinal::words_to_number(words)); }

// The lower-case working text and the input as written, cut in step (lower-casing keeps every
// byte where it was).
struct Clock {
    std::string lower;
    std::string written;

    // The caller must have matched a suffix of this length first, since a larger count would wrap
    // round in the subtraction. Trimming then drops the space before the suffix: "five est" leaves
    // "five".
    void cut_end(size_t bytes) {
        lower.resize(lower.size() - bytes);
        written.resize(written.size() - bytes);
        trim();
    }
    void trim() {
        const std::string_view t = text::trim_view(lower);
        // t looks into lower, so its offset and size are taken before either string is replaced.
        const size_t begin = static_cast<size_t>(t.data() - lower.data());
        const size_t size = t.size();
        written = written.substr(begin, size);
        lower = lower.substr(begin, size);
    }
};

std::string without_spaces(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != ' ') out += c;
    return out;
}

// Cuts a zone off the end of the clock and returns it without spaces in the case of the input:
// "five E S T" leaves "five" and gives "EST". An empty result means that nothing matched and the
// clock is untouched.
template <size_t N>
std::string zone_in(Clock& clock, const std::array<std::pair<std::string_view, std::string_view>, N>& zones) {
    for (const auto& [spaced, compact] : zones) {
        for (const std::string_view suffix : {spaced, compact}) {
            if (!clock.lower.ends_with(suffix)) continue;
            const std::string zone = without_spaces(std::string_view(clock.written).substr(clock.written.size() - suffix.size()));
            clock.cut_end(suffix.size());
            return zone;
        }
    }
    return {};
}

std::string zone_of(Clock& clock) { return zone_in(clock, ZONES); }

// Any zone the sentence's clock reads, in capitals.
std::string zone_in_capitals(Clock& clock) {
    // A zone's last word is a letter of it or the whole zone of three or four letters.
    const size_t space = clock.lower.rfind(' ');
    const size_t last = space == std::string::npos ? clock.lower.size() : clock.lower.size() - space - 1;
    if (last != 1 && last != 3 && last != 4) return {};
    std::string zone = zone_in(clock, ZONES);
    if (zone.empty()) zone = zone_in(clock, MORE_ZONES);
    // Only ASCII letters can be left here, since a table entry matched and the spaces were
    // dropped, so any byte that is not a capital can be shifted from 'a' to 'A'.
    for (char& c : zone) c = ascii::is_upper(c) ? c : static_cast<char>(c - 'a' + 'A');
    return zone;
}

// The zone must have been cut before this runs: "five p m e s t" ends in a period only once "e s
// t" is gone.
std::string period_of(Clock& clock) {
    for (const std::string_view suffix : PERIODS) {
        if (!clock.lower.ends_with(suffix)) continue;
        // Capitals are kept only when every letter of the suffix is one: "P M" gives "P.M." but
        // "Pm" gives "p.m.". The check reads the suffix from written, so it comes before the cut.
        bool capitals = true;
        for (size_t i = clock.written.size() - suffix.size(); i < clock.written.size(); ++i)
            if (ascii::is_letter(clock.written[i]) && !ascii::is_upper(clock.written[i])) capitals = false;
        clock.cut_end(suffix.size());
        if (suffix == " in the morning") return "a.m.";
        if (suffix == " in the afternoon" || suffix == " in the evening") return "p.m.";
        const bool morning = suffix == " a m" || suffix == " am";
        if (capitals) return morning ? "A.M." : "P.M.";
        return morning ? "a.m." : "p.m.";
    }
    return {};
}

// Removes every repeat of the prefix, which must not be empty, or the loop would never end.
std::string_view without_leading(std::string_view text, std::string_view prefix) {
    while (text.starts_with(prefix)) text.remove_prefix(prefix.size());
    return text;
}
std::string_view without_trailing(std::string_view text, std::string_view suffix) {
    while (text.ends_with(suffix)) text.remove_suffix(suffix.size());
    return text;
}

// One wraps to twelve, so "quarter to one" is 12:45, while thirteen gives 12 and twenty four gives
// 23.
int64_t hour_before(int64_t h) { return h == 1 ? 12 : h - 1; }

std::vector<std::string> split_on(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The search resumes after each separator found, so an empty separator would never move it
    // forward.
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

}  // namespace

std::string format_time(int64_t hour, int64_t minute, std::string_view period, std::string_view zone) {
    const auto two = [](int64_t v) {
        const std::string digits = std::to_string(v);
        return v >= 0 && v < 10 ? std::string(1, '0').append(digits) : digits;
    };
    std::string out = two(hour) + ":" + two(minute);
    if (!period.empty()) out.append(" ").append(period);
    if (!zone.empty()) out.append(" ").append(zone);
    return out;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string trimmed = text::trim(span);
    Clock clock{ascii::lower(trimmed), trimmed};
    const std::string zone = zone_of(clock);
    const std::string period = period_of(clock);
    // A period or a zone shows that a time is meant. Readings that could as well be plain numbers
    // ask for this below.
    const bool marked = !zone.empty() || !period.empty();
    const auto time = [&](int64_t h, int64_t m) { return format_time(h, m, period, zone); };
    // The view is taken after the cuts, because they replace the string it looks into; clock is
    // not changed again in this function.
    const std::string_view c = clock.lower;

    if (c.starts_with("quarter past ")) {
        if (const auto h = number(without_leading(c, "quarter past "))) return time(*h, 15);
    }
    if (c.starts_with("half past ")) {
        if (const auto h = number(without_leading(c, "half past "))) return time(*h, 30);
    }
    if (c.ends_with(" o'clock") || c.ends_with(" oclock")) {
        // The period is already gone, so "five o'clock in the morning" ends in "o'clock" here and
        // gives 05:00 a.m.
        if (const auto h = number(without_trailing(without_trailing(c, " o'clock"), " oclock"))) return time(*h, 0);
    }
    if (c.starts_with("quarter to ")) {
        const auto h = number(without_leading(c, "quarter to "));
        if (h && *h >= 1 && *h <= 24) return time(hour_before(*h), 45);
    }
    if (c.find(" to ") != std::string_view::npos) {
        const std::vector<std::string> parts = split_on(c, " to ");
        if (parts.size() == 2) {
            std::string_view a = parts[0];
            for (const std::string_view unit : {" min", " mins", " minute", " minutes"}) a = without_trailing(a, unit);
            const std::optional<int64_t> h = number(parts[1]);
            const bool hourFits = h && *h >= 1 && *h <= 24;
            if (const std::optional<int64_t> m = number(a)) {
                // Minutes from 1 to 59 keep the difference in the same range: "ten to five" is
                // hour 5 - 1 and minute 60 - 10, so 04:50.
                if (hourFits && *m >= 1 && *m <= 59) return time(hour_before(*h), 60 - *m);
            } else if (hourFits && marked) {
                // The part before "to" is no number as a whole, so its last word alone is tried as
                // the minutes and the words before it are kept: "meet at ten to five p m" gives
                // "meet at 04:50 p.m.".
                const std::vector<std::string> words = text::split_white_space(a);
                const std::optional<int64_t> m = words.size() >= 2 ? number(words.back()) : std::nullopt;
                if (m && *m >= 1 && *m <= 59) {
                    // The kept words come from the input so that their case survives; their places
                    // match because both strings were cut in step.
                    const std::vector<std::string> input = text::split_white_space(clock.written);
                    return text::join_words(input, 0, words.size() - 1) + " " + time(hour_before(*h), 60 - *m);
                }
            }
        }
    }

    const std::vector<std::string> words = text::split_white_space(c);
    if (words.size() == 1) {
        // A single number word is an hour only with a period or zone: "five p m" is 05:00 p.m.,
        // while "five" alone gives nothing.
        if (!marked) return std::nullopt;
        const std::optional<int64_t> h = number(words[0]);
        if (h && *h >= 1 && *h <= 24) return time(*h, 0);
        return std::nullopt;
    }
    if (words.empty()) return std::nullopt;
    const std::optional<size_t> hourIndex = index_of(HOURS, words[0]);
    if (!hourIndex) return std::nullopt;
    const int64_t h = static_cast<int64_t>(*hourIndex) + 1;
    std::optional<int64_t> m;
    if (words.size() == 2) {
        m = number(words[1]);
        if (m && (*m < 0 || *m >= 60)) m.reset();
    } else if (words.size() == 3 && (words[1] == "o" || words[1] == "oh")) {
        m = number(words[2]);
        // Only a single digit fits after "o" or "oh": "five oh seven" is 05:07, but "five oh
        // twelve" gives nothing.
        if (m && (*m < 0 || *m >= 10)) m.reset();
    } else if (words.size() == 3 && index_of(MINUTE_TENS, words[1]) && index_of(MINUTE_ONES, words[2])) {
        m = number(words[1] + " " + words[2]);
        if (m && *m >= 60) m.reset();
    }
    if (!m) return std::nullopt;
    // Without a period or zone, two numbers of ten and up are not taken for a time, so "ten
    // thirty" gives nothing here, while "ten oh five" (10:05) and "nine thirty" (09:30) pass.
    // parse_clock reads "ten thirty" by its own rules before it would call parse.
    if (!marked && h >= 10 && *m >= 10) return std::nullopt;
    return time(h, *m);
}

namespace {

// An hour of one or two words: "one" to "twenty three".
std::optional<int64_t> clock_hour(std::span<const std::string_view> words) {
    if (words.empty() || words.size() > 2) return std::nullopt;
    const auto ones = cardinal::ONES->find(words.back());
    if (words.size() == 2) {
        // Only one, two and three may follow "twenty", which keeps two-word hours to 21, 22 and
        // 23.
        if (words[0] != "twenty" || ones == cardinal::ONES->end() || ones->second < 1 || ones->second > 3)
            return std::nullopt;
        return 20 + ones->second;
    }
    if (words[0] == "twenty") return 20;
    if (ones == cardinal::ONES->end() || ones->second < 1) return std::nullopt;
    return ones->second;
}

bool is_zero_word(std::string_view word) { return word == "o" || word == "oh" || word == "nought" || word == "zero"; }

// Minutes of one or two words: a zero word and a digit ("oh five"), or ten to fifty nine.
std::optional<int64_t> clock_minutes(std::span<const std::string_view> words) {
    if (words.empty() || words.size() > 2) return std::nullopt;
    const auto ones = cardinal::ONES->find(words.back());
    if (words.size() == 2) {
        // The last word must be 1 to 9 in both two-word forms, so "oh ten" and "oh oh" are
        // refused.
        if (ones == cardinal::ONES->end() || ones->second < 1 || ones->second > 9) return std::nullopt;
        if (is_zero_word(words[0])) return ones->second;
        const auto tens = cardinal::TENS->find(words[0]);
        if (tens == cardinal::TENS->end() || tens->second > 50) return std::nullopt;
        return tens->second + ones->second;
    }
    // A lone word below ten is no minute count here: "ten five" is not 10:05, whereas "ten
    // fifteen" is 10:15.
    if (ones != cardinal::ONES->end()) return ones->second >= 10 ? std::optional<int64_t>(ones->second) : std::nullopt;
    const auto tens = cardinal::TENS->find(words[0]);
    if (tens == cardinal::TENS->end() || tens->second > 50) return std::nullopt;
    return tens->second;
}

// "M past H": the minutes, with or without "minute(s)", before "past".
std::optional<int64_t> minutes_past(std::span<const std::string_view> words) {
    if (!words.empty() && (words.back() == "minutes" || words.back() == "minute"))
        words = words.first(words.size() - 1);
    if (words.size() == 1 && words[0] == "quarter") return 15;
    if (words.size() == 2 && words[0] == "a" && words[1] == "quarter") return 15;
    if (words.size() == 1 && words[0] == "half") return 30;
    // A lone digit does count here, unlike in clock_minutes: "five past six" gives 5. The size is
    // tested first, so words[0] exists when it is read.
    const std::optional<int64_t> value = words.empty() || words.size() > 2 ? std::nullopt
                                         : words.size() == 1 && cardinal::ONES->contains(words[0])
                                             ? std::optional<int64_t>(cardinal::ONES->at(words[0]))
                                             : clock_minutes(words);
    if (!value || *value < 1 || *value > 59) return std::nullopt;
    return value;
}

}  // namespace

// Tries a one-word hour, then a two-word one, and leaves at least one word for the minutes. In
// "twenty two fifteen" the hour "twenty" fails because "two fifteen" is no minute count; then
// "twenty two" and "fifteen" give 22 and 15.
std::optional<std::pair<int64_t, int64_t>> hour_and_minutes(std::span<const std::string_view> words) {
    // The hour takes one or two words, the minutes the rest; at most one way reads both.
    for (size_t hourWords = 1; hourWords <= 2 && hourWords < words.size(); ++hourWords) {
        const std::optional<int64_t> hour = clock_hour(words.first(hourWords));
        const std::optional<int64_t> minutes = hour ? clock_minutes(words.subspan(hourWords)) : std::nullopt;
        if (minutes) return std::pair{*hour, *minutes};
    }
    return std::nullopt;
}

std::optional<std::string> parse_clock(std::string_view span) {
    // Every clock of its own begins with an hour or a count of minutes, "a", "quarter" or "half";
    // any other span is parse's, and most spans are such.
    // A clock of its own has at most nine words ("twenty five minutes past twenty three in the
    // afternoon"), which most spans of running speech have not.
    const std::string_view view = text::trim_view(span);
    if (std::count(view.begin(), view.end(), ' ') > 8) return parse(span);
    const std::string_view firstWord = view.substr(0, std::min(view.find(' '), view.size()));
    // The first word is lowered in a small stack buffer, so this test allocates no string. A word
    // too long for it goes straight to parse.
    std::array<char, 10> lowered{};
    if (firstWord.size() > lowered.size()) return parse(span);
    for (size_t i = 0; i < firstWord.size(); ++i)
        lowered[i] = ascii::is_upper(firstWord[i]) ? static_cast<char>(firstWord[i] - 'A' + 'a') : firstWord[i];
    const std::string_view first(lowered.data(), firstWord.size());
    const bool clockWord = cardinal::ONES->contains(first) || cardinal::TENS->contains(first) || first == "a" ||
                           first == "quarter" || first == "half";
    // Of parse's readings only "X to Y" with words kept before it begins with another word.
    if (!clockWord) return text::contains_ignoring_ascii_case(view, " to ") ? parse(span) : std::nullopt;
    const std::string trimmed(view);
    Clock clock{ascii::lower(trimmed), trimmed};
    const std::string zone = zone_in_capitals(clock);
    // This copy still has its period, so it must be made before period_of cuts the clock; the last
    // fallback below passes it to parse.
    const std::string zoneless = clock.written;
    const std::string period = period_of(clock);
    const std::vector<std::string> owned = text::split_white_space(clock.lower);
    // These views, and the span over them, point into owned, which must outlive them.
    const std::vector<std::string_view> words(owned.begin(), owned.end());
    const std::span<const std::string_view> all(words);
    std::optional<std::pair<int64_t, int64_t>> read = hour_and_minutes(all);
    const auto relation =
        std::find_if(words.begin(), words.end(), [](std::string_view w) { return w == "past" || w == "to"; });
    if (!read && relation != words.end() && relation != words.begin()) {
        const auto at = static_cast<size_t>(relation - words.begin());
        const std::optional<int64_t> hour = clock_hour(all.subspan(at + 1));
        const std::span<const std::string_view> count = all.first(at);
        if (hour && *relation == "past") {
            if (const std::optional<int64_t> minutes = minutes_past(count)) read = std::pair{*hour, *minutes};
        } else if (const std::string counted = text::join_words(owned, 0, at);
                   hour && (counted == "quarter" || counted == "a quarter")) {
            // Only the quarter is read after "to" here; a count such as "ten to nine" is left to
            // parse below.
            read = std::pair{hour_before(*hour), int64_t{45}};
        }
    }
    if (!read) {
        // The other readings ("ten to nine", "nine e s t") with the zone after them in capitals.
        std::optional<std::string> other = parse(span);
        // parse writes the zone in the case of the input, so "nine e s t" comes back as "09:00
        // est" and its end is replaced with "EST". The size test keeps the subtraction from
        // wrapping.
        if (other && !zone.empty() && other->size() >= zone.size() &&
            text::equals_ignoring_ascii_case(std::string_view(*other).substr(other->size() - zone.size()), zone))
            other->replace(other->size() - zone.size(), zone.size(), zone);
        if (other || zone.empty()) return other;
        // parse knows only the zones of the first table, so text with another one is read again
        // without it: "nine p m cet" gives "09:00 p.m.", then "09:00 p.m. CET".
        std::optional<std::string> zoneless_time = parse(zoneless);
        if (!zoneless_time) return std::nullopt;
        return *zoneless_time + " " + zone;
    }
    // This refusal is final: "fifteen thirty p m" is not tried again with parse.
    if (!period.empty() && (read->first > 12 || read->first == 0)) return std::nullopt;
    return format_time(read->first, read->second, period, zone);
}

}  // namespace veve::itn::en::time
