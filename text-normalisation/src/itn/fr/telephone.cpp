#include "itn/fr/telephone.h"

#include "itn/fr/cardinal.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace veve::itn::fr::telephone {
namespace {

constexpr std::array<std::pair<std::string_view, int>, 12> DIGITS{{
    {"zero", 0}, {"z\u00e9ro", 0}, {"un", 1}, {"une", 1}, {"deux", 2}, {"trois", 3},
    {"quatre", 4}, {"cinq", 5}, {"six", 6}, {"sept", 7}, {"huit", 8}, {"neuf", 9},
}};

// The digit word after "double" or "triple" at `i`, if there is one.
std::optional<int> repeated_digit(const std::vector<std::string>& words, size_t i) {
    if (i + 1 >= words.size()) return std::nullopt;
    return parse_single_digit(words[i + 1]);
}

}  // namespace

std::optional<int> parse_single_digit(std::string_view word) {
    for (const auto& [name, digit] : DIGITS)
        if (word == name) return digit;
    return std::nullopt;
}

namespace {

// The digits of the words, and whether a two-digit number gave some of them; nothing when a word
// is no digit word, no "double" or "triple" before one, and no number below 100.
std::optional<std::pair<std::vector<int>, bool>> spoken_digits(const std::vector<std::string>& words) {
    std::vector<int> digits;
    bool pairs = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const int repeats = word == "double" ? 2 : word == "triple" ? 3 : 0;
        if (const std::optional<int> digit = repeats > 0 ? repeated_digit(words, i) : std::nullopt) {
            digits.insert(digits.end(), static_cast<size_t>(repeats), *digit);
            ++i;
        } else if (const std::optional<int> single = parse_single_digit(word)) {
            digits.push_back(*single);
        } else {
            const std::optional<int128> value = cardinal::words_to_number(word);
            if (!value || *value >= 100) return std::nullopt;
            const int number = static_cast<int>(*value);
            if (number >= 10) digits.push_back(number / 10);
            digits.push_back(number % 10);
            pairs = true;
        }
    }
    return std::pair{std::move(digits), pairs};
}

// The digits in pairs from the left, a space between two pairs.
std::string in_pairs(const std::vector<int>& digits) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % 2 == 0) out += ' ';
        out += static_cast<char>('0' + digits[i]);
    }
    return out;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::vector<std::string> words = text::split_white_space(text::lowercase(text::trim(span)));
    if (words.empty()) return std::nullopt;
    std::optional<std::pair<std::vector<int>, bool>> read = spoken_digits(words);
    if (!read || read->first.size() < 6) return std::nullopt;
    std::vector<int>& digits = read->first;
    if (digits.size() == 9) digits.insert(digits.begin(), 0);
    return in_pairs(digits);
}

std::optional<std::string> parse_in_sentence(std::string_view span) {
    const std::vector<std::string> words = text::split_white_space(text::lowercase(text::trim(span)));
    if (std::find(words.begin(), words.end(), "une") != words.end()) return std::nullopt;
    const std::optional<std::pair<std::vector<int>, bool>> read = spoken_digits(words);
    if (!read) return std::nullopt;
    const auto& [digits, pairs] = *read;
    if (digits.size() < (pairs ? 6 : 3)) return std::nullopt;
    if (digits.size() == 10 && digits.front() == 0) return in_pairs(digits);
    std::string out;
    for (const int digit : digits) out += static_cast<char>('0' + digit);
    return out;
}

}  // namespace veve::itn::fr::telephone
