/*
 * Writes spoken decimals and scaled amounts by cutting the lower-cased text into an integer part,
 * a fraction and a trailing scale word. The entry point first looks for a scale word at the end,
 * reads what stands before it and puts the scale back as it was written; without a usable one, the
 * text must hold "virgule". The integer part goes to the cardinal reader as a whole, while the
 * fraction is read word by word, because its leading zeros and digit groups have to survive.
 */
#include "itn/fr/decimal.h"

#include "itn/fr/cardinal.h"
#include "text.h"

#include <array>
#include <vector>

namespace veve::itn::fr::decimal {
namespace {

// No entry is the ending of another, so at most one of them can match the end of a text, whatever
// their order.
constexpr std::array<std::string_view, 11> SCALE_ENDINGS{"trillions", "trillion", "billiards", "billiard",
                                                         "billions",  "billion",  "milliards", "milliard",
                                                         "millions",  "million",  "mille"};

// Paired by index with DIGIT_VALUES: "un" and "une" at 2 and 3 both give 1. A change to one table
// needs the same change in the other.
constexpr std::array<std::string_view, 12> DIGIT_WORDS{"zero", "z\u00e9ro", "un",  "une",  "deux", "trois",
                                                       "quatre", "cinq",    "six", "sept", "huit", "neuf"};
constexpr std::array<int, 12> DIGIT_VALUES{0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// The tens that a following digit word joins into one two-digit group ("vingt cinq" is 25).
constexpr std::array<std::string_view, 9> TENS_WORDS{"vingt",    "trente",   "quarante", "cinquante", "soixante",
                                                     "septante", "huitante", "octante",  "nonante"};

std::optional<int> digit_of(std::string_view word) {
    for (size_t i = 0; i < DIGIT_WORDS.size(); ++i)
        if (word == DIGIT_WORDS[i]) return DIGIT_VALUES[i];
    return std::nullopt;
}

bool is_tens_word(std::string_view word) {
    for (const std::string_view tens : TENS_WORDS)
        if (word == tens) return true;
    return false;
}

bool is_scale_word(std::string_view word) {
    for (const std::string_view scale : SCALE_ENDINGS)
        if (word == scale) return true;
    return false;
}

// A space before the 4th, 7th, 10th ... digit from the left.
std::string group_from_left(std::string_view digits) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

// Appends the digits of each word in turn: "zéro cinq" gives "05" and "quatorze" gives "14". One
// word that is no number rejects the whole fraction.
std::optional<std::string> fraction_digits(std::string_view words_text) {
    const std::vector<std::string> words = text::split_white_space(words_text);
    std::string digits;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Digit words come first because the cardinal reader gives nothing for zero, which a
        // fraction may well contain.
        if (const std::optional<int> digit = digit_of(word)) {
            digits += static_cast<char>('0' + *digit);
            continue;
        }
        // The split is at white space only, so a hyphenated "vingt-cinq" arrives as one word and
        // is read whole as 25.
        std::optional<int128> value = cardinal::words_to_number(word);
        if (!value || *value > INT64_MAX) return std::nullopt;
        if (is_tens_word(word) && i + 1 < words.size()) {
            // A zero is not joined to the tens word: "vingt cinq" is "25", but "vingt zéro" is
            // "20" followed by "0".
            if (const std::optional<int> unit = digit_of(words[i + 1]); unit && *unit > 0) {
                *value += *unit;
                ++i;
            }
        }
        digits += to_decimal(*value);
    }
    if (digits.empty()) return std::nullopt;
    return digits;
}

// Whether the scale text can be cut from the span as written at that many bytes from its end.
bool cuts_cleanly(std::string_view s, size_t size) {
    if (s.size() < size) return false;
    // The size was measured on the lower-case text while the cut is made in the original; a UTF-8
    // continuation byte (10xxxxxx) at that place means the cut would split a character.
    const auto first = static_cast<unsigned char>(s[s.size() - size]);
    return (first & 0xC0) != 0x80;
}

}  // namespace

std::string group_from_right(std::string_view digits) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // The count of digits still to come sets the spaces: in "1234" three remain at index 1, so
        // the space goes there.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

std::optional<int64_t> parse_integer_part(std::string_view text) {
    const std::string t = text::trim(text::lowercase(text));
    if (t.empty()) return std::nullopt;
    // Zero needs its own case, since the cardinal reader reports it as no number.
    if (t == "zero" || t == "z\u00e9ro") return 0;
    const std::optional<int128> value = cardinal::words_to_number(t);
    if (!value || *value > INT64_MAX || *value < INT64_MIN) return std::nullopt;
    return static_cast<int64_t>(*value);
}

// Expects lower-case text. "mille deux cent trente-quatre virgule cinquante-six sept huit" has the
// integer part 1234 and the fraction digits "5678", which are grouped from opposite ends into "1
// 234,567 8".
std::optional<std::string> parse_virgule_decimal(std::string_view text) {
    bool negative = false;
    if (text.size() > 5 && text.starts_with("moins ")) {
        negative = true;
        text.remove_prefix(6);
    }
    std::string integer;
    std::string_view fraction;
    // Nothing stands before the comma here, so the integer part stays empty: "virgule cinq" is
    // ",5".
    if (text.size() > 7 && text.starts_with("virgule ")) {
        fraction = text.substr(8);
    } else {
        const size_t split = text.find(" virgule ");
        if (split == std::string_view::npos) return std::nullopt;
        const std::string_view integer_words = text.substr(0, split);
        fraction = text.substr(split + 9);
        if (!integer_words.empty()) {
            const std::optional<int64_t> value = parse_integer_part(integer_words);
            if (!value) return std::nullopt;
            integer = group_from_right(std::to_string(*value));
        }
    }
    const std::optional<std::string> digits = fraction_digits(fraction);
    if (!digits) return std::nullopt;
    return text::concat({negative ? "-" : "", integer, ",", group_from_left(*digits)});
}

std::optional<std::string> parse(std::string_view span) {
    const std::string s = text::trim(span);
    const std::string t = text::lowercase(s);
    for (const std::string_view ending : SCALE_ENDINGS) {
        if (!std::string_view(t).ends_with(ending)) continue;
        const std::string number = text::trim(std::string_view(t).substr(0, t.size() - ending.size()));
        if (!cuts_cleanly(s, ending.size())) return std::nullopt;
        // Taken from the original span rather than the lower-case copy, so that the scale word
        // keeps its capitals.
        const std::string_view scale = std::string_view(s).substr(s.size() - ending.size());
        // "trois millions deux cent mille" is one number, which the cardinal class reads whole.
        bool scaled_before = false;
        for (const std::string& word : text::split_white_space(number)) scaled_before = scaled_before || is_scale_word(word);
        if (!scaled_before) {
            if (number.find("virgule ") != std::string::npos) {
                if (auto decimal = parse_virgule_decimal(number)) return text::concat({*decimal, " ", scale});
            } else if (ending == "mille") {
                // A whole number before "mille" is one number with it ("deux mille" is 2000), which
                // the cardinal class writes.
            } else if (const std::optional<int64_t> value = parse_integer_part(number)) {
                return text::concat({std::to_string(*value), " ", scale});
            }
        }
        // Reached when the scale word was found but gave no answer; the text then gets its last
        // chance as a plain decimal.
        break;
    }
    return parse_virgule_decimal(t);
}

}  // namespace veve::itn::fr::decimal
