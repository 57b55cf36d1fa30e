/*
 * Hands rewrite_words a callback that starts at a digit token and swallows the digit tokens and
 * joiners after it, returning the joined text and the index of the first word not used.
 */
#include "itn/hi/address.h"

#include "itn/hi/digits.h"
#include "itn/hi/words.h"
#include "text.h"

#include <vector>

namespace veve::itn::hi::address {
namespace {

// Digits and one comma after them.
bool is_digits_and_comma(std::string_view word) {
    // The size test keeps a lone comma from counting as digits.
    return word.size() > 1 && word.back() == ',' && is_digit_token(word.substr(0, word.size() - 1));
}

bool qualifies(std::string_view word) { return is_digit_token(word) || is_digits_and_comma(word); }

// The written joiner of a spoken one, or empty.
std::string_view joiner(std::string_view word) {
    if (word == "-" || word == "\u0939\u093E\u0907\u092B\u093C\u0928" || word == "\u0939\u093E\u0907\u092B\u0928") return "-";
    if (word == "/" || word == "\u092C\u091F\u093E") return "/";
    return {};
}

}  // namespace

std::string process(std::string_view text) {
    return rewrite_words(text, [](std::span<const std::string_view> words, size_t at,
                                  std::vector<std::string>&) -> std::optional<Piece> {
        // A joiner cannot open a run, so "बटा ३" keeps its first word.
        if (!qualifies(words[at])) return std::nullopt;
        std::string joined;
        size_t i = at;
        while (i < words.size()) {
            const std::string_view word = words[i];
            // Neighbouring digit tokens are joined with nothing between them: "१ २" becomes "१२".
            if (is_digit_token(word)) {
                joined += word;
                ++i;
            } else if (is_digits_and_comma(word)) {
                joined += word;  // the comma ends the run and stays with it
                ++i;
                break;
            } else if (const std::string_view mark = joiner(word);
                       !mark.empty() && i + 1 < words.size() && qualifies(words[i + 1])) {
                // A joiner is taken only with digits right behind it; a trailing or doubled one
                // ends the run and stays a word.
                joined += mark;
                ++i;
            } else {
                break;
            }
        }
        return Piece{std::move(joined), i};
    });
}

}  // namespace veve::itn::hi::address
