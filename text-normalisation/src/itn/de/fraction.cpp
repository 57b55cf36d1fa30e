/*
 * Writes spoken fractions as numerator, slash and denominator, with a whole number in front where
 * there is one. parse takes off a leading "minus" and tries all the remaining words as one simple
 * fraction; only if that fails does it read the last two words as the fraction and those before
 * them as the whole number. A simple fraction takes its denominator from several words ending in
 * "stel" or from the table of single words. The values are only written out, never divided or
 * reduced.
 */
#include "itn/de/fraction.h"

#include "itn/de/cardinal.h"
#include "text.h"

#include <array>

namespace veve::itn::de::fraction {
namespace {

struct Denominator {
    std::string_view word;
    int64_t value;
};

// Matched as whole lower-case words, so each inflected form needs a row of its own. The zero of
// "nulltel" does no harm to the arithmetic because there is none.
constexpr std::array<Denominator, 44> DENOMINATORS{{
    {"halb", 2},          {"halbe", 2},         {"halbes", 2},        {"halber", 2},         {"halben", 2},
    {"halbem", 2},        {"drittel", 3},       {"drittels", 3},      {"viertel", 4},        {"viertels", 4},
    {"fünftel", 5},       {"fünftels", 5},      {"sechstel", 6},      {"sechstels", 6},      {"siebtel", 7},
    {"siebtels", 7},      {"achtel", 8},        {"achtels", 8},       {"neuntel", 9},        {"neuntels", 9},
    {"zehntel", 10},      {"zehntels", 10},     {"elftel", 11},       {"elftels", 11},       {"zwölftel", 12},
    {"zwölftels", 12},    {"dreizehntel", 13},  {"vierzehntel", 14},  {"fünfzehntel", 15},   {"sechzehntel", 16},
    {"siebzehntel", 17},  {"achtzehntel", 18},  {"neunzehntel", 19},  {"zwanzigstel", 20},   {"dreißigstel", 30},
    {"dreissigstel", 30}, {"vierzigstel", 40},  {"fünfzigstel", 50},  {"sechzigstel", 60},   {"siebzigstel", 70},
    {"achtzigstel", 80},  {"neunzigstel", 90},  {"hundertstel", 100}, {"nulltel", 0},
}};

constexpr std::array<std::string_view, 6> MULTI_WORD_ENDINGS{"stel", "halb", "halbe", "halbes", "halber", "halben"};

// Zero needs its own case, as words_to_number gives nothing for it: "null drittel" is "0/3".
std::optional<int128> numerator(std::string_view text) {
    if (text == "null") return 0;
    return cardinal::words_to_number(text);
}

// The fraction stays as spoken: "zwei viertel" is "2/4".
std::string written(int128 n, int128 d) { return text::concat({to_decimal(n), "/", to_decimal(d)}); }

// Needs at least three words, the last ending in "stel"; parse_simple_fraction checks both.
// Cutting those four bytes turns "hundertstel" into "hundert".
std::optional<std::string> multi_word(const std::vector<std::string>& words) {
    std::string last = words.back();
    last.resize(last.size() - 4);
    // i is the number of words in the numerator, tried from one upwards, and at least two words
    // are left for the denominator. "drei zwei hundertstel" at i = 1 gives "zwei hundert", 200,
    // and "drei", so "3/200". If either side is no number, the next split is tried.
    for (size_t i = 1; i + 1 < words.size(); ++i) {
        std::vector<std::string> phrase(words.begin() + static_cast<std::ptrdiff_t>(i), words.end() - 1);
        phrase.push_back(last);
        const std::optional<int128> d = cardinal::words_to_number(text::join_words(phrase));
        if (!d) continue;
        const std::optional<int128> n = numerator(text::join_words(words, 0, i));
        if (n) return written(*n, *d);
    }
    return std::nullopt;
}

}  // namespace

std::optional<int64_t> parse_denominator(std::string_view word) {
    for (const Denominator& row : DENOMINATORS) {
        if (row.word == word) return row.value;
    }
    return std::nullopt;
}

std::optional<std::string> parse_simple_fraction(std::string_view text) {
    const std::vector<std::string> words = text::split_white_space(text);
    if (words.empty()) return std::nullopt;
    const std::string_view last(words.back());
    bool multi = false;
    for (const std::string_view ending : MULTI_WORD_ENDINGS) multi = multi || last.ends_with(ending);
    // Only a phrase whose last word ends in "stel" is a denominator of several words.
    if (words.size() >= 3 && last.size() > 3 && multi && last.ends_with("stel")) {
        if (auto answer = multi_word(words)) return answer;
    }
    // The table reading takes one numerator word, which may be a compound: "einundzwanzig
    // hundertstel" is "21/100". Longer phrases that multi_word could not read end here with
    // nothing.
    const std::optional<int64_t> d = parse_denominator(last);
    if (!d || words.size() != 2) return std::nullopt;
    const std::optional<int128> n = numerator(words[0]);
    if (!n) return std::nullopt;
    return written(*n, *d);
}

std::optional<std::string> parse(std::string_view span) {
    const std::string t = text::trim(text::lowercase(span));
    std::string_view rest(t);
    std::string_view sign;
    if (rest.size() > 5 && rest.starts_with("minus ")) {
        sign = "-";
        rest.remove_prefix(6);
    }
    // Going first, the simple reading wins where both would fit: "zwei drei hundertstel" is
    // "2/300", not two and three hundredths.
    if (const std::optional<std::string> simple = parse_simple_fraction(rest)) return text::concat({sign, *simple});
    const std::vector<std::string> words = text::split_white_space(rest);
    if (words.size() <= 2 || !parse_denominator(words.back())) return std::nullopt;
    // The last two words are the fraction: "zwei drei viertel" splits into "zwei" and "drei
    // viertel", so "2 3/4".
    const size_t split = words.size() - 2;
    const std::optional<std::string> part = parse_simple_fraction(text::join_words(words, split));
    // Read without the case for "null", so a mixed number with a whole part of zero gets no
    // answer.
    const std::optional<int128> whole = cardinal::words_to_number(text::join_words(words, 0, split));
    if (!part || !whole) return std::nullopt;
    return text::concat({sign, to_decimal(*whole), " ", *part});
}

}  // namespace veve::itn::de::fraction
