#include "itn/paid_amounts.h"

#include "text.h"

#include <algorithm>
#include <vector>

namespace veve::itn::paid_amounts {
namespace {

constexpr size_t MOST_FILLERS = 2;
constexpr size_t MOST_CENTS_WORDS = 3;  // "noventa y cinco", "vingt et un"

bool one_of(std::string_view word, std::span<const std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

std::string joined(const std::vector<std::string>& words, size_t begin, size_t end) {
    std::string out;
    for (size_t i = begin; i < end; ++i) {
        if (i > begin) out += ' ';
        out += words[i];
    }
    return out;
}

// The number of words the paying words at the start take: the longest that matches, or 0.
size_t paying_words(const std::vector<std::string>& lower, std::span<const std::string_view> paying) {
    size_t longest = 0;
    for (const std::string_view phrase : paying) {
        const size_t space = phrase.find(' ');
        if (space == std::string_view::npos) {
            if (lower[0] == phrase) longest = std::max<size_t>(longest, 1);
        } else if (lower.size() > 1 && lower[0] == phrase.substr(0, space) && lower[1] == phrase.substr(space + 1)) {
            longest = 2;
        }
    }
    return longest;
}

// The whole part and the cents of the words [begin, end): both numbers, the cents 10 to 99, and no
// one number of both.
struct Price {
    std::string whole;
    std::string cents;
    int128 whole_value = 0;
    int128 cents_value = 0;
};

std::optional<Price> price(const std::vector<std::string>& lower, size_t begin, size_t end, const Language& language) {
    if (end - begin < 2) return std::nullopt;
    if (!language.joiner.empty()) {
        for (size_t at = begin + 1; at + 1 < end; ++at) {
            if (lower[at] != language.joiner) continue;
            Price found{joined(lower, begin, at), joined(lower, at + 1, end)};
            const std::optional<int128> whole = language.number(found.whole);
            const std::optional<int128> cents = language.number(found.cents);
            if (!whole || !cents || *cents < 10 || *cents > 99 || end - at - 1 > MOST_CENTS_WORDS) return std::nullopt;
            found.whole_value = *whole;
            found.cents_value = *cents;
            return found;
        }
    }
    for (size_t at = std::max(begin + 1, end > MOST_CENTS_WORDS ? end - MOST_CENTS_WORDS : begin + 1); at < end; ++at) {
        Price found{joined(lower, begin, at), joined(lower, at, end)};
        const std::optional<int128> cents = language.number(found.cents);
        if (!cents || *cents < 10 || *cents > 99) continue;
        const std::optional<int128> whole = language.number(found.whole);
        if (!whole || language.one_number(found.whole, found.cents)) continue;
        found.whole_value = *whole;
        found.cents_value = *cents;
        return found;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> read(std::string_view span, const Language& language) {
    const std::vector<std::string> words = text::split_white_space(span);
    if (words.size() < 3) return std::nullopt;
    std::vector<std::string> lower;
    lower.reserve(words.size());
    for (const std::string& word : words) lower.push_back(text::lowercase(word));
    size_t at = paying_words(lower, language.paying);
    if (at == 0) return std::nullopt;
    for (size_t fillers = 0; fillers < MOST_FILLERS && at < lower.size() && one_of(lower[at], language.fillers); ++fillers)
        ++at;
    const std::string said = joined(words, 0, at);
    // A currency word after the price: the language's money reads the amount with it, the
    // currency word between the whole part and the cents as the money classes say it.
    const std::string& last = lower.back();
    if (!language.number(last)) {
        const std::optional<Price> found = price(lower, at, lower.size() - 1, language);
        if (!found) return std::nullopt;
        const std::string_view joiner = language.joiner;
        const std::optional<std::string> money = language.money(text::concat(
            {found->whole, " ", last, " ", joiner, joiner.empty() ? "" : " ", found->cents}));
        if (!money) return std::nullopt;
        return text::concat({said, " ", *money});
    }
    const std::optional<Price> found = price(lower, at, lower.size(), language);
    if (!found) return std::nullopt;
    return text::concat({said, " ", to_decimal(found->whole_value), ",", to_decimal(found->cents_value)});
}

}  // namespace veve::itn::paid_amounts
