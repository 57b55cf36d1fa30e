/*
 * Joins spoken digits into one number at the first position where enough of them stand in a row.
 * number_at tries a plus with digit tokens, then digit tokens alone, then English digit names, and
 * a word that fits none of these stays as it is.
 */
#include "itn/hi/telephone.h"

#include "itn/hi/digits.h"
#include "itn/hi/words.h"
#include "text.h"

#include <array>

namespace veve::itn::hi::telephone {
namespace {

// The index is the digit's value and is shared with DIGITS, so the two lists must keep the same
// order.
constexpr std::array<std::string_view, 10> ENGLISH{"zero", "one", "two",   "three", "four",
                                                   "five", "six", "seven", "eight", "nine"};
constexpr std::array<std::string_view, 10> DIGITS{"\u0966", "\u0967", "\u0968", "\u0969", "\u096A", "\u096B", "\u096C", "\u096D", "\u096E", "\u096F"};

bool is_plus(std::string_view word) { return word == "+" || word == "plus" || word == "\u092A\u094D\u0932\u0938"; }

// Shorter runs are left as separate words.
constexpr size_t MIN_DIGITS = 4;

std::optional<Piece> number_at(std::span<const std::string_view> words, size_t i) {
    if (is_plus(words[i])) {
        if (auto digits = try_concat_devanagari_digits(words, i + 1)) {
            // The first two digits are the country code; each digit is three bytes.
            const std::string_view joined = digits->first;
            // Four digits are at least twelve bytes, so both cuts are in range: "+ ९ १ ९ ८"
            // becomes "+९१ ९८" and ends at word 5.
            return Piece{text::concat({"+", joined.substr(0, 6), " ", joined.substr(6)}), i + 1 + digits->second};
        }
    }
    if (auto digits = try_concat_devanagari_digits(words, i))
        return Piece{std::move(digits->first), i + digits->second};
    std::string spelled;
    size_t end = i;
    for (; end < words.size(); ++end) {
        const std::optional<std::string_view> digit = english_digit_to_devanagari(words[end]);
        if (!digit) break;
        spelled += *digit;
    }
    // Here each word is one digit, so words are counted, not bytes.
    if (end - i >= MIN_DIGITS) return Piece{std::move(spelled), end};
    return std::nullopt;
}

}  // namespace

// The view returned points into DIGITS and outlives the argument.
std::optional<std::string_view> english_digit_to_devanagari(std::string_view word) {
    for (size_t digit = 0; digit < ENGLISH.size(); ++digit) {
        if (word == ENGLISH[digit]) return DIGITS[digit];
    }
    return std::nullopt;
}

std::optional<std::pair<std::string, size_t>> try_concat_devanagari_digits(std::span<const std::string_view> words,
                                                                            size_t start) {
    std::string joined;
    size_t end = start;
    while (end < words.size() && is_digit_token(words[end])) joined += words[end++];
    // The limit is in bytes, twelve for four digits. A start past the last word joins nothing and
    // fails here, as happens when a plus ends the text.
    if (joined.size() < 3 * MIN_DIGITS) return std::nullopt;
    return std::pair{std::move(joined), end - start};
}

std::string process(std::string_view text) {
    return rewrite_words(text, [](std::span<const std::string_view> words, size_t at, std::vector<std::string>&) {
        return number_at(words, at);
    });
}

}  // namespace veve::itn::hi::telephone
