/*
 * Writes spoken decimals with a comma, and whole numbers before a large scale word with that word
 * kept. parse picks the reading by whether "komma" occurs in the lowered text, and the choice is
 * final: a failed decimal is not tried as a whole number. The part before the comma is read as a
 * cardinal, the part after it digit by digit through digit_of.
 */
#include "itn/de/decimal.h"

#include "itn/de/cardinal.h"
#include "text.h"

#include <array>

namespace veve::itn::de::decimal {
namespace {

struct DigitWord {
    std::string_view word;
    char digit;
};

constexpr std::array<DigitWord, 11> DIGIT_WORDS{{{"null", '0'}, {"eins", '1'}, {"ein", '1'}, {"zwei", '2'},
                                                 {"drei", '3'}, {"vier", '4'}, {"fünf", '5'}, {"sechs", '6'},
                                                 {"sieben", '7'}, {"acht", '8'}, {"neun", '9'}}};

constexpr std::array<std::string_view, 11> FRACTION_SCALES{"millionen", "million", "milliarden", "milliarde",
                                                           "billionen", "billion", "billiarden", "billiarde",
                                                           "trillionen", "trillion", "tausend"};

// "tausend" is only in the list above: "eins komma fünf tausend" is "1,5 tausend", but "zwei
// tausend" gets no answer here.
constexpr std::array<std::string_view, 6> WHOLE_SCALES{"millionen", "million", "milliarden",
                                                       "milliarde", "billionen", "billion"};

// A scale word after digits that already hold a scale word would read "drei millionen
// vierhunderttausend" as "3000400 tausend"; such a phrase is the cardinal's.
bool holds_scale_word(std::string_view text) {
    // "hundert" may stand before a scale word: "dreihundert millionen" is "300 millionen".
    for (const std::string& word : text::split_white_space(cardinal::decompose_compound(text))) {
        if (cardinal::SCALES->contains(word) && word != "hundert") return true;
    }
    return false;
}

// The text must contain "komma", which parse has checked; the offsets below rely on it. Cutting
// "minus " off the front leaves that word in place.
std::optional<std::string> with_comma(std::string_view t) {
    std::string sign;
    if (t.size() > 5 && t.starts_with("minus ")) {
        sign = "-";
        t.remove_prefix(6);
    }
    const size_t at = t.find("komma");
    const std::string_view whole = text::trim_view(t.substr(0, at));
    std::string_view fraction = text::trim_view(t.substr(at + 5));
    // The zero is set here because words_to_number gives nothing for a total of zero. "null komma
    // fünf" and a bare "komma fünf" both become "0,5".
    std::string integer = "0";
    if (!whole.empty() && whole != "null") {
        const std::optional<int128> value = cardinal::words_to_number(whole);
        if (!value) return std::nullopt;
        integer = to_decimal(*value);
    }
    std::string_view scale;
    // The scale word has to come off before the digits are read, since digit_of does not know it
    // and would end the reading.
    for (const std::string_view word : FRACTION_SCALES) {
        if (!fraction.ends_with(word)) continue;
        scale = word;
        fraction = text::trim_view(fraction.substr(0, fraction.size() - word.size()));
        break;
    }
    std::string digits;
    // Each word must be a single digit, so zeros keep their place: "null fünf" is "05". A word
    // such as "vierzehn", or a second "komma", refuses the whole phrase.
    for (const std::string& word : text::split_white_space(fraction)) {
        const std::optional<char> digit = digit_of(word);
        if (!digit) return std::nullopt;
        digits += *digit;
    }
    // A comma with no digit after it, as in "drei komma" or "drei komma millionen", is no decimal.
    if (digits.empty()) return std::nullopt;
    return text::concat({sign, integer, ",", digits, scale.empty() ? "" : " ", scale});
}

std::optional<std::string> whole_with_scale(std::string_view t) {
    // The shortest scale word, "million", has seven bytes.
    if (t.size() < 7) return std::nullopt;
    for (const std::string_view scale : WHOLE_SCALES) {
        if (!t.ends_with(scale)) continue;
        const std::string_view front = text::trim_view(t.substr(0, t.size() - scale.size()));
        // A scale word on its own has no number to write and gets no answer.
        if (front.empty()) continue;
        if (holds_scale_word(front)) return std::nullopt;
        const std::optional<int128> value = cardinal::words_to_number(front);
        if (!value) return std::nullopt;
        return text::concat({to_decimal(*value), " ", scale});
    }
    return std::nullopt;
}

}  // namespace

std::optional<char> digit_of(std::string_view word) {
    for (const DigitWord& row : DIGIT_WORDS) {
        if (row.word == word) return row.digit;
    }
    return std::nullopt;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string t = text::trim(text::lowercase(span));
    if (t.find("komma") != std::string::npos) return with_comma(t);
    return whole_with_scale(t);
}

}  // namespace veve::itn::de::decimal
