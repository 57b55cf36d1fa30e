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

// The value of the words [at, at + taken) as one number from 10 to 99 ("trente et un",
// "quarante-deux", "quarante deux", "quatre vingt dix sept"), or nothing. Words that write a
// number with hyphens elsewhere (`hyphenated`) say one in several words only with "et": there
// "soixante douze" is 60 and 12.
std::optional<int> pair_value(const std::vector<std::string>& words, size_t at, size_t taken, bool hyphenated) {
    const std::string joined = text::join_words(words, at, at + taken);
    if (taken > 1 && !cardinal::in_number_order(joined)) return std::nullopt;
    // Where the words write their numbers with hyphens, only "et" joins two of them into one.
    if (hyphenated && taken > 1 && !(taken == 3 && words[at + 1] == "et")) return std::nullopt;
    const std::optional<int128> value = cardinal::words_to_number(joined);
    if (!value || *value < 10 || *value >= 100) return std::nullopt;
    return static_cast<int>(*value);
}

// One way of reading the words from a place on: its digits, how many digits stood alone and how
// many groups (pairs, "zéro" and a digit, single digits, doubles) it took.
struct Reading {
    std::vector<int> digits;
    size_t singles = 0;
    size_t groups = 0;
    bool pairs = false;

    bool better_than(const Reading& other) const {
        return singles != other.singles ? singles < other.singles : groups < other.groups;
    }
};

// The digits of the words, and whether a two-digit number gave some of them; nothing when a word
// is no digit word, no "double" or "triple" before one, and no number below 100 ("trente et un"
// is one). Where the words can be cut in more than one way ("zéro quatre vingt et un" is 04 21 or
// 0 81, "soixante dix sept" 77 or 60 17), the reading with the fewest digits standing alone and
// then the fewest groups is taken, "zéro" and a digit being one group: a number said in pairs is
// read as pairs, each as long as it goes.
std::optional<std::pair<std::vector<int>, bool>> spoken_digits(const std::vector<std::string>& words) {
    // Every word a digit, a number below 100, "et", "double" or "triple": any other word makes
    // the words no telephone number, told before the ways of cutting them are weighed.
    const auto telephone_word = [](const std::string& word) {
        if (parse_single_digit(word) || word == "et" || word == "double" || word == "triple") return true;
        const std::optional<int128> value = cardinal::words_to_number(word);
        return value && *value < 100;
    };
    if (!std::all_of(words.begin(), words.end(), telephone_word)) return std::nullopt;
    const size_t n = words.size();
    const bool hyphenated =
        std::any_of(words.begin(), words.end(), [](const std::string& w) { return w.find('-') != std::string::npos; });
    // best[i]: the best reading of words [i, n), or nothing.
    std::vector<std::optional<Reading>> best(n + 1);
    best[n] = Reading{};
    for (size_t i = n; i-- > 0;) {
        const auto consider = [&](size_t next, std::vector<int> digits, size_t singles, bool pair) {
            if (!best[next]) return;
            Reading reading{std::move(digits), best[next]->singles + singles, best[next]->groups + 1,
                            best[next]->pairs || pair};
            if (best[i] && !reading.better_than(*best[i])) return;
            reading.digits.insert(reading.digits.end(), best[next]->digits.begin(), best[next]->digits.end());
            best[i] = std::move(reading);
        };
        const std::string& word = words[i];
        const int repeats = word == "double" ? 2 : word == "triple" ? 3 : 0;
        if (const std::optional<int> digit = repeats > 0 ? repeated_digit(words, i) : std::nullopt)
            consider(i + 2, std::vector<int>(static_cast<size_t>(repeats), *digit), 0, false);
        const std::optional<int> single = parse_single_digit(word);
        if (single && *single == 0 && i + 1 < n) {
            if (const std::optional<int> next = parse_single_digit(words[i + 1])) consider(i + 2, {0, *next}, 0, false);
        }
        for (size_t taken = std::min<size_t>(4, n - i); taken >= 1; --taken) {
            if (const std::optional<int> value = pair_value(words, i, taken, hyphenated))
                consider(i + taken, {*value / 10, *value % 10}, 0, true);
        }
        if (single) consider(i + 1, {*single}, 1, false);
    }
    if (!best[0]) return std::nullopt;
    return std::pair{std::move(best[0]->digits), best[0]->pairs};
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
    // One word says at most two digits, and a telephone number in a sentence has three or more.
    if (text::count_words(span) < 2) return std::nullopt;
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
