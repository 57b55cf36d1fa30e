/*
 * Tries several spoken forms of a time at each position of the walk and writes the first that
 * fits. time_at goes from the forms with a modifier or a marker word to the bare hour and minute,
 * which has the least evidence and so the strictest conditions on its neighbours. The runs of
 * number words are read once per text and shared by the searches for hours, minutes and seconds.
 * Those searches chain through positions: each starts where the one before it ended, so the parts
 * must follow one another directly.
 */
#include "itn/hi/time.h"

#include "itn/hi/NumberRuns.h"
#include "itn/hi/digits.h"
#include "itn/hi/words.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace veve::itn::hi::time {
namespace {

using cardinal::Words;

// ends_time uses these to refuse a time: in "तीन बीस मीटर" the last word shows that the numbers
// are a quantity. The plural "घंटे" is listed here, while the singular "घंटा" is an hour marker
// instead.
constexpr std::array<std::string_view, 29> MEASURE_UNITS{
    "\u0918\u0928",
    "\u0907\u0902\u091A",
    "\u092B\u0941\u091F",
    "\u092E\u0940\u091F\u0930",
    "\u0932\u0940\u091F\u0930",
    "\u092A\u093F\u0902\u091F",
    "\u0917\u0948\u0932\u0928",
    "\u090F\u0915\u0921\u093C",
    "\u0935\u0930\u094D\u0937",
    "\u0935\u0930\u094D\u0917",
    "\u0918\u0902\u091F\u0947",
    "\u0917\u094D\u0930\u093E\u092E",
    "\u092E\u0939\u0940\u0928\u0947",
    "\u092E\u0939\u0940\u0928\u093E",
    "\u0926\u0930\u094D\u091C\u0928",
    "\u0926\u0936\u092E\u0932\u0935",
    "\u0915\u093F\u0917\u094D\u0930\u093E",
    "\u0910\u0902\u092A\u0940\u092F\u0930",
    "\u0915\u0948\u0932\u094D\u0935\u093F\u0928",
    "\u092E\u0940\u091F\u094D\u0930\u093F\u0915",
    "\u0915\u093F\u0932\u094B\u092E\u0940\u091F\u0930",
    "\u092E\u093F\u0932\u0940\u092E\u0940\u091F\u0930",
    "\u0939\u0947\u0915\u094D\u091F\u0947\u092F\u0930",
    "\u0938\u0947\u0932\u094D\u0938\u093F\u092F\u0938",
    "\u092E\u093E\u0907\u0915\u094D\u0930\u0949\u0928",
    "\u092E\u093F\u0932\u093F\u0917\u094D\u0930\u093E\u092E",
    "\u0921\u0947\u0938\u093F\u0917\u094D\u0930\u093E\u092E",
    "\u0935\u0930\u094D\u0917\u0938\u0947\u0902\u091F\u0940\u092E\u0940\u091F\u0930",
    "\u0915\u094D\u092F\u0942\u092C\u093F\u0915\u092E\u093F\u0932\u0940\u092E\u0940\u091F\u0930"};

constexpr std::string_view GHANTA = "\u0918\u0902\u091F\u093E";
// modifier_time treats a modifier other than these four as a quarter to the hour, so a new kind of
// modifier needs its own branch there.
constexpr std::string_view DHAI = "\u0922\u093E\u0908";
constexpr std::string_view DEDH = "\u0921\u0947\u0922\u093C";
constexpr std::string_view SAVA = "\u0938\u0935\u093E";
constexpr std::string_view SADHE = "\u0938\u093E\u0922\u093C\u0947";

bool is_oclock(std::string_view word) { return word == "\u092C\u091C\u0947" || word == "\u092C\u091C\u0915\u0930" || word == "\u092C\u091C\u0915\u0947"; }
bool is_ghanta(std::string_view word) { return word == GHANTA; }

// A word after a number that lets the number and the word before it stand as a time: none, or
// one that is no number word, modifier or unit.
bool ends_time(Words words, size_t at) {
    // The bounds test must come first, because callers pass a position that may lie past the last
    // word.
    return at >= words.size() || !(cardinal::is_number_like(words[at]) || is_measure_unit(words[at]));
}

// Reads exactly one word, with both limits included. A position past the end gives none, so
// callers may pass at + 1 unchecked.
std::optional<int64_t> value_between(Words words, size_t at, int64_t low, int64_t high) {
    if (at >= words.size()) return std::nullopt;
    const std::optional<int64_t> value = cardinal::word_to_value(words[at]);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

std::optional<Piece> modifier_time(Words words, size_t at) {
    const std::string_view word = words[at];
    const bool has_next = at + 1 < words.size();
    // These two words carry their whole value, 2:30 and 1:30, so no hour follows them. Without a
    // marker right after, they are not taken as a time.
    if (word == DHAI || word == DEDH) {
        if (has_next && (is_oclock(words[at + 1]) || is_ghanta(words[at + 1])))
            return Piece{word == DHAI ? "\u0968:\u0969\u0966" : "\u0967:\u0969\u0966", at + 2};
        return std::nullopt;
    }
    const bool third_oclock = at + 2 < words.size() && is_oclock(words[at + 2]);
    // A quarter past needs the o'clock word: "सवा तीन बजे" takes three words and becomes "३:१५",
    // while "सवा तीन" alone is not a time here.
    if (word == SAVA) {
        const std::optional<int64_t> hour = value_between(words, at + 1, 1, 24);
        if (!hour || !third_oclock) return std::nullopt;
        return Piece{text::concat({cardinal::to_devanagari(*hour), ":\u0967\u096B"}), at + 3};
    }
    const bool half = word == SADHE;
    // The quarter-to form counts back from the hour named, so four becomes "३:४५". Its lowest hour
    // is 2, because 1 would give hour zero.
    const std::optional<int64_t> hour = value_between(words, at + 1, half ? 1 : 2, 24);
    if (!hour) return std::nullopt;
    const std::string text = text::concat({cardinal::to_devanagari(half ? *hour : *hour - 1), half ? ":\u0969\u0966" : ":\u096A\u096B"});
    if (third_oclock || (!half && at + 2 < words.size() && is_ghanta(words[at + 2]))) return Piece{text, at + 3};
    // With no marker the time still stands if the next word allows it: "साढ़े तीन" at the end of a
    // text becomes "३:३०", but "साढ़े तीन मीटर" stays in words.
    if (ends_time(words, at + 2)) return Piece{text, at + 2};
    return std::nullopt;
}

// The runs of the text read once: of number-like words, and of number words alone (an hour
// count stops at a modifier).
struct Runs {
    // Both members answer by word position, so they hold for one list of words and must not be
    // reused for another text.
    NumberRuns number_like;
    NumberRuns plain;
};

// Needs both parts, the seconds directly after the minute word. Minutes alone or seconds alone
// stay in words, and the hours are written as "००".
std::optional<Piece> minutes_and_seconds(Words words, const Runs& runs, size_t at) {
    const KeywordNumber minutes = find_number_then_keyword(words, runs.number_like, at, is_minute_word);
    if (!minutes.value) return std::nullopt;
    const KeywordNumber seconds = find_number_then_keyword(words, runs.number_like, minutes.end, is_second_word);
    if (!seconds.value) return std::nullopt;
    return Piece{text::concat({"\u0966\u0966:", format_two_digit_devanagari(*minutes.value), ":",
                               format_two_digit_devanagari(*seconds.value)}),
                 seconds.end};
}

// Hours before a marker, then minutes and seconds; with `need_more`, the hours alone are no time.
std::optional<Piece> hours_at(Words words, const Runs& runs, size_t at, bool (*marker)(std::string_view),
                              bool need_more) {
    // A run that ends where it starts means there is no plain number here. The marker must be the
    // very next word after the run.
    const size_t run = runs.plain.end(at);
    if (run == at || run >= words.size() || !marker(words[run])) return std::nullopt;
    const std::optional<int64_t> hours = runs.plain.value(at);
    if (!hours) return std::nullopt;
    size_t end = run + 1;
    const KeywordNumber minutes = find_number_then_keyword(words, runs.number_like, end, is_minute_word);
    if (minutes.value) end = minutes.end;
    // If no minutes were found, end still points just past the marker, so seconds may follow the
    // hours directly: "तीन बजे दस सेकंड" becomes "३:००:१०".
    const KeywordNumber seconds = find_number_then_keyword(words, runs.number_like, end, is_second_word);
    if (seconds.value) end = seconds.end;
    // An hour with an o'clock word is a time by itself, "तीन बजे" giving "३:००", but "तीन घंटा" is
    // a plain duration and is left alone.
    if (need_more && !minutes.value && !seconds.value) return std::nullopt;
    return Piece{format_time(*hours, minutes.value.value_or(0), seconds.value), end};
}

std::optional<Piece> bare_hour_minute(Words words, size_t at, const std::vector<std::string>& pieces) {
    const std::optional<int64_t> hour = value_between(words, at, 1, 24);
    // The minute must be 10 or more, so two small numbers in a row, as in "तीन पाँच", are not read
    // as a time.
    const std::optional<int64_t> minute = value_between(words, at + 1, 10, 59);
    if (!hour || !minute || !ends_time(words, at + 2)) return std::nullopt;
    // Two checks look backwards, as a number may have been written as digits or left in words. In
    // "एक तीन बीस" the pair "तीन बीस" would fit, but the "एक" before it makes it part of a longer
    // list of numbers.
    if (!pieces.empty() && is_digit_token(pieces.back())) return std::nullopt;
    if (at > 0 && cardinal::is_hi_number_word(words[at - 1])) return std::nullopt;
    return Piece{format_time(*hour, *minute), at + 2};
}

std::optional<Piece> time_at(Words words, const Runs& runs, size_t at, const std::vector<std::string>& pieces) {
    const std::string_view word = words[at];
    if (!cardinal::is_number_like(word)) return std::nullopt;
    if (cardinal::is_modifier(word)) {
        // A modifier that gives no time here may still begin a count of minutes, so the search
        // goes on instead of returning.
        if (auto piece = modifier_time(words, at)) return piece;
    }
    if (auto piece = minutes_and_seconds(words, runs, at)) return piece;
    // The remaining forms start with a plain hour, so a modifier stops here.
    if (!cardinal::is_hi_number_word(word)) return std::nullopt;
    if (auto piece = hours_at(words, runs, at, is_oclock, false)) return piece;
    if (auto piece = hours_at(words, runs, at, is_ghanta, true)) return piece;
    return bare_hour_minute(words, at, pieces);
}

}  // namespace

// The padding is decided by the value and not by the string's length, since a Devanagari digit
// takes three bytes.
std::string format_two_digit_devanagari(int64_t value) {
    const std::string digits = cardinal::to_devanagari(value);
    return value >= 0 && value < 10 ? text::concat({"\u0966", digits}) : digits;
}

// The hours are not padded. Seconds that are given as zero are still written, as ":००"; leaving
// them out takes an empty optional.
std::string format_time(int64_t hours, int64_t minutes, std::optional<int64_t> seconds) {
    std::string out = text::concat({cardinal::to_devanagari(hours), ":", format_two_digit_devanagari(minutes)});
    if (seconds) {
        out += ':';
        out += format_two_digit_devanagari(*seconds);
    }
    return out;
}

bool is_minute_word(std::string_view word) { return word == "\u092E\u093F\u0928\u091F"; }

// Two spellings of the same word, one with the nasal sign and one with the full consonant; the
// match is exact.
bool is_second_word(std::string_view word) { return word == "\u0938\u0947\u0915\u0902\u0921" || word == "\u0938\u0947\u0915\u0923\u094D\u0921"; }

bool is_measure_unit(std::string_view word) {
    return std::find(MEASURE_UNITS.begin(), MEASURE_UNITS.end(), word) != MEASURE_UNITS.end();
}

// Reads the runs of all the words on every call. A caller that searches the same words repeatedly
// should build NumberRuns once and use the other overload.
KeywordNumber find_number_then_keyword(Words words, size_t start, bool (*keyword)(std::string_view)) {
    return find_number_then_keyword(words, NumberRuns(words, cardinal::is_number_like), start, keyword);
}

KeywordNumber find_number_then_keyword(Words words, const NumberRuns& runs, size_t start,
                                       bool (*keyword)(std::string_view)) {
    // The start can equal words.size(), when the previous keyword was the last word, so runs.end
    // has to answer for that position too.
    const size_t end = runs.end(start);
    if (end == start || end >= words.size() || !keyword(words[end])) return {start, std::nullopt};
    const std::optional<int64_t> value = runs.value(start);
    if (!value) return {start, std::nullopt};
    return {end + 1, value};
}

std::string process(std::string_view text) {
    // Every run of number words is read once, however often a time is looked for inside it.
    std::optional<Runs> runs;
    return rewrite_words(text, [&runs](Words words, size_t at, const std::vector<std::string>& pieces) {
        // The words exist only once rewrite_words has split the text, so the runs are built at the
        // first call and kept for the later ones.
        if (!runs) runs.emplace(Runs{NumberRuns(words, cardinal::is_number_like), NumberRuns(words, cardinal::is_hi_number_word)});
        return time_at(words, *runs, at, pieces);
    });
}

}  // namespace veve::itn::hi::time
