#include "itn/hi/decimal.h"

#include "itn/hi/cardinal.h"
#include "itn/hi/words.h"
#include "text.h"

#include <vector>

namespace veve::itn::hi::decimal {
namespace {

constexpr std::string_view DASHMLAV = "\u0926\u0936\u092E\u0932\u0935";

}  // namespace

std::string process(std::string_view text) {
    const SplitText split = split_words(text);
    const std::vector<std::string_view>& words = split.words;
    if (words.empty()) return std::string(text);
    std::vector<std::string> pieces;
    // Words before this index belong to a decimal already written.
    size_t free_from = 0;
    size_t i = 0;
    while (i < words.size()) {
        if (words[i] != DASHMLAV) {
            pieces.emplace_back(words[i++]);
            continue;
        }
        size_t start = i;
        while (start > free_from && cardinal::is_number_like(words[start - 1])) --start;
        const std::optional<int64_t> integer =
            start < i ? cardinal::words_to_number(cardinal::Words(words).subspan(start, i - start)) : std::nullopt;
        std::string digits;
        size_t end = i + 1;
        for (; end < words.size(); ++end) {
            const std::optional<int64_t> digit = cardinal::word_to_value(words[end]);
            if (!digit || *digit >= 10) break;
            digits += cardinal::to_devanagari_digit(static_cast<unsigned>(*digit));
        }
        if (!integer || digits.empty()) {
            pieces.emplace_back(words[i++]);
            continue;
        }
        pieces.resize(pieces.size() - (i - start));
        pieces.push_back(text::concat({cardinal::to_devanagari(*integer), ".", digits}));
        free_from = end;
        i = end;
    }
    return text::join_words(pieces);
}

}  // namespace veve::itn::hi::decimal
