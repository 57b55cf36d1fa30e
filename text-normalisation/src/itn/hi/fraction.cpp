/*
 * Rewrites spoken fractions by trying four forms at each position: a named fraction, a whole
 * number with a fraction, a plain "बटा" fraction, and last a modifier. The "बटा" parser serves
 * both the second and the third form. Denominators and the numbers after modifiers come from runs
 * read once for the whole text, while numerators and whole parts are scanned within a short
 * window.
 */
#include "itn/hi/fraction.h"

#include "itn/hi/NumberRuns.h"
#include "itn/hi/words.h"
#include "text.h"

#include <array>
#include <vector>

namespace veve::itn::hi::fraction {
namespace {

using cardinal::Words;

constexpr std::string_view BATA = "\u092C\u091F\u093E";
constexpr std::string_view SAHI = "\u0938\u0939\u0940";
constexpr std::string_view DHAI = "\u0922\u093E\u0908";
constexpr std::string_view DEDH = "\u0921\u0947\u0922\u093C";
constexpr std::string_view SAVA = "\u0938\u0935\u093E";
constexpr std::string_view SADHE = "\u0938\u093E\u0922\u093C\u0947";
constexpr std::array<std::string_view, 5> TIME_WORDS{"\u092C\u091C\u0947", "\u092C\u091C\u0915\u0930", "\u092C\u091C\u0915\u0947", "\u0918\u0902\u091F\u093E", "\u0918\u0902\u091F\u0947"};

// A window of twelve words for a numerator and its "बटा", or a whole part and its "सही".
constexpr size_t REACH = 12;

// Leaves modifiers out, unlike is_number_like, so a modifier ends a run of these words.
bool is_plain_number_word(std::string_view word) { return cardinal::is_hi_number_word(word); }

// The number of number-like words from `start` on.
size_t number_run(Words words, size_t start, size_t limit, bool (*belongs)(std::string_view)) {
    size_t end = start;
    while (end < words.size() && end < limit && belongs(words[end])) ++end;
    return end - start;
}

std::optional<Piece> named_fraction(Words words, size_t at) {
    if (words[at] == "\u0906\u0927\u093E") return Piece{"\u0967/\u0968", at + 1};
    if (words[at] == "\u092A\u093E\u0935") return Piece{"\u0967/\u096A", at + 1};
    if (at + 1 >= words.size()) return std::nullopt;
    // The numerator is a single word, so it lies between 0 and 99: "तीन चौथाई" gives "३/४".
    const std::optional<int64_t> value = cardinal::word_to_value(words[at]);
    if (!value) return std::nullopt;
    if (words[at + 1] == "\u091A\u094C\u0925\u093E\u0908") return Piece{text::concat({cardinal::to_devanagari(*value), "/\u096A"}), at + 2};
    if (words[at + 1] == "\u0924\u093F\u0939\u093E\u0908") return Piece{text::concat({cardinal::to_devanagari(*value), "/\u0969"}), at + 2};
    return std::nullopt;
}

// The runs of the text read once: of number-like words, and of number words alone.
struct Runs {
    NumberRuns number_like;
    // Supplies the whole number after a modifier, which must not contain another modifier.
    NumberRuns plain;
};

std::optional<Piece> mixed_number(Words words, const Runs& runs, size_t at) {
    const size_t whole = number_run(words, at, at + REACH, cardinal::is_number_like);
    const size_t sahi = at + whole;
    // "सही" itself has to lie inside the window, so the whole part is at most eleven words.
    if (whole == 0 || sahi >= words.size() || sahi >= at + REACH || words[sahi] != SAHI) return std::nullopt;
    const std::optional<int64_t> value = cardinal::words_to_number(words.subspan(at, whole));
    if (!value) return std::nullopt;
    const auto fraction = try_parse_bata_fraction(words, runs.number_like, sahi + 1);
    if (!fraction) return std::nullopt;
    // The fraction's second member is a count of words, not an index. For "दो सही तीन बटा चार" at
    // 0, one whole word, "सही" and three fraction words give the end 0 + 1 + 1 + 3 = 5 and the
    // text "२ ३/४".
    return Piece{text::concat({cardinal::to_devanagari(*value), " ", fraction->first}),
                 at + whole + 1 + fraction->second};
}

// A modifier standing for a fraction, alone or after a whole number it adds to.
std::optional<Piece> modifier_fraction(Words words, const Runs& runs, size_t at) {
    const std::string_view word = words[at];
    if (!cardinal::is_modifier(word)) return std::nullopt;
    const bool has_next = at + 1 < words.size();
    if (word == DHAI || word == DEDH) {
        // Before a number or a time word the modifier is written back unchanged; otherwise "ढाई"
        // becomes "२ १/२" and "डेढ़" becomes "१ १/२".
        if (has_next && (cardinal::is_number_like(words[at + 1]) || is_non_fraction_context(words[at + 1])))
            return Piece{std::string(word), at + 1};
        return Piece{word == DHAI ? "\u0968 \u0967/\u0968" : "\u0967 \u0967/\u0968", at + 1};
    }
    // What remains besides "सवा" and "साढ़े" is "पौने", "पौना" and "पौन", a quarter less than the
    // number after them. The whole part drops by one and 3/4 is added: "पौने दो" gives "१ ३/४".
    const bool less = word != SAVA && word != SADHE;
    const std::string_view part = word == SAVA ? "\u0967/\u096A" : word == SADHE ? "\u0967/\u0968" : "\u0969/\u096A";
    if (!has_next) return Piece{std::string(part), at + 1};
    // With a scale the modifier stands for a part of that scale, as in "सवा दो लाख", so "२ १/४"
    // would be wrong there.
    if (runs.number_like.holds_scale(at + 1) || is_non_fraction_context(words[at + 1]))
        return Piece{std::string(word), at + 1};
    const size_t run = runs.plain.end(at + 1) - (at + 1);
    const std::optional<int64_t> value = runs.plain.value(at + 1);
    // No number follows, so the modifier stands for the bare fraction and only its own word is
    // taken.
    if (!value) return Piece{std::string(part), at + 1};
    return Piece{text::concat({cardinal::to_devanagari(less ? *value - 1 : *value), " ", part}), at + run + 1};
}

std::optional<Piece> fraction_at(Words words, const Runs& runs, size_t at) {
    // The modifier form has to come last: it returns a piece for every modifier, even an unchanged
    // one, and would hide a "बटा" fraction whose numerator starts with a modifier.
    if (auto piece = named_fraction(words, at)) return piece;
    if (auto piece = mixed_number(words, runs, at)) return piece;
    if (auto fraction = try_parse_bata_fraction(words, runs.number_like, at))
        return Piece{std::move(fraction->first), at + fraction->second};
    return modifier_fraction(words, runs, at);
}

}  // namespace

bool is_non_fraction_context(std::string_view word) {
    for (const std::string_view time : TIME_WORDS) {
        if (word == time) return true;
    }
    return false;
}

bool has_scale_word(Words words, size_t start) {
    return NumberRuns(words, cardinal::is_number_like).holds_scale(start);
}

std::optional<std::pair<std::string, size_t>> try_parse_bata_fraction(Words words, size_t start) {
    // Reads the runs of all the words for this one call; process uses the overload that takes them
    // ready-made.
    return try_parse_bata_fraction(words, NumberRuns(words, cardinal::is_number_like), start);
}

std::optional<std::pair<std::string, size_t>> try_parse_bata_fraction(Words words, const NumberRuns& runs,
                                                                     size_t start) {
    const size_t numerator = number_run(words, start, start + REACH, cardinal::is_number_like);
    const size_t bata = start + numerator;
    // A run that fills all twelve words is refused, since "बटा" has to fall inside the window too.
    if (numerator == 0 || bata >= words.size() || bata >= start + REACH || words[bata] != BATA) return std::nullopt;
    const std::optional<int64_t> top = cardinal::words_to_number(words.subspan(start, numerator));
    if (!top) return std::nullopt;
    // Unlike the numerator, the denominator is not held to the window: its whole run is taken, and
    // has to be one number.
    const size_t denominator = runs.end(bata + 1) - (bata + 1);
    if (denominator == 0) return std::nullopt;
    const std::optional<int64_t> bottom = runs.value(bata + 1);
    if (!bottom) return std::nullopt;
    // "एक सौ पाँच बटा दो सौ" has three numerator words and two denominator words, so it gives
    // "१०५/२००" and the count 3 + 1 + 2 = 6.
    return std::pair{text::concat({cardinal::to_devanagari(*top), "/", cardinal::to_devanagari(*bottom)}),
                     numerator + 1 + denominator};
}

std::string process(std::string_view text) {
    // Every run of number words is read once, however often a fraction is looked for inside it.
    std::optional<Runs> runs;
    return rewrite_words(text, [&runs](Words words, size_t at, std::vector<std::string>&) {
        // Built at the first position and reused; the indexes into it hold only for that same word
        // list.
        if (!runs) runs.emplace(Runs{NumberRuns(words, cardinal::is_number_like), NumberRuns(words, is_plain_number_word)});
        return fraction_at(words, *runs, at);
    });
}

}  // namespace veve::itn::hi::fraction
