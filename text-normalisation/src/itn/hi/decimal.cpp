/*
 * Rewrites a decimal when the walk reaches the decimal word: it looks back for the integer and
 * ahead for the digits, then replaces the integer's pieces already in the output.
 */
#include "itn/hi/decimal.h"

#include "itn/hi/amount.h"
#include "itn/hi/cardinal.h"
#include "itn/hi/words.h"
#include "text.h"

#include <vector>

namespace veve::itn::hi::decimal {

std::string process(std::string_view text) {
    // Words before this index belong to a decimal already written.
    size_t free_from = 0;
    return rewrite_words(text, [&free_from](cardinal::Words words, size_t at,
                                            std::vector<std::string>& pieces) -> std::optional<Piece> {
        if (words[at] != amount::DASHMLAV) return std::nullopt;
        // After "तीन दशमलव एक चार" free_from is 4, so a second "दशमलव" at 4 finds no integer.
        // Walking further back would count words that now share one piece.
        size_t start = at;
        while (start > free_from && cardinal::is_number_like(words[start - 1])) --start;
        const std::optional<int64_t> integer =
            start < at ? cardinal::words_to_number(words.subspan(start, at - start)) : std::nullopt;
        std::string digits;
        size_t end = at + 1;
        for (; end < words.size(); ++end) {
            const std::optional<int64_t> digit = cardinal::word_to_value(words[end]);
            // Each word gives one digit, so a word such as "बारह" (12) ends the decimals.
            if (!digit || *digit >= 10) break;
            digits += cardinal::to_devanagari_digit(static_cast<unsigned>(*digit));
        }
        // Checked before the output is touched, so a rejected decimal loses no words.
        if (!integer || digits.empty()) return std::nullopt;
        // The integer's words were written one piece each.
        pieces.resize(pieces.size() - (at - start));
        free_from = end;
        return Piece{text::concat({cardinal::to_devanagari(*integer), ".", digits}), end};
    });
}

}  // namespace veve::itn::hi::decimal
