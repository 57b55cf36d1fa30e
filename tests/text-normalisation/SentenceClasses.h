#pragma once

#include "veve.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Helpers of the sentence class properties: a draw that repeats from its seed alone, and the
// invariants read back from a written sentence (its numbers, its digits, its words).
namespace veve::testing {

// One draw of a property, with a generator of its own: a failure prints the seed, and the draw
// made from that seed is the same sentence again.
class Draw {
public:
    explicit Draw(uint64_t seed) : seed_(seed), random_(seed) {}

    uint64_t seed() const { return seed_; }
    std::mt19937_64& random() { return random_; }

    // A whole number from `low` to `high`, both included.
    int64_t between(int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    template <class T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(between(0, static_cast<int64_t>(items.size()) - 1))];
    }

private:
    uint64_t seed_;
    std::mt19937_64 random_;
};

// The written form of a spoken sentence through the speech package's call, in English or the
// language of `code` ("(null)" where the call gives none).
inline std::string read_sentence(const std::string& spoken, const char* code = nullptr) {
    std::unique_ptr<char, decltype(&veve_free_string)> owned(
        code ? veve_normalize_sentence_lang(spoken.c_str(), code) : veve_normalize_sentence(spoken.c_str()),
        &veve_free_string);
    return owned ? std::string(owned.get()) : std::string("(null)");
}

// What a property prints when a draw fails: its seed, the sentence and what it gave.
inline std::string failed_draw(const Draw& draw, const std::string& spoken, const std::string& written) {
    return "seed " + std::to_string(draw.seed()) + ": \"" + spoken + "\" gave \"" + written + "\"";
}

// A digit string of 3 to 14 digits with 0 to 3 zeros in front, the first digit after them not 0.
inline std::string draw_digit_string(Draw& draw) {
    const int64_t length = draw.between(3, 14);
    const int64_t leading = draw.between(0, std::min<int64_t>(3, length - 1));
    std::string digits(static_cast<size_t>(leading), '0');
    digits += static_cast<char>('0' + draw.between(1, 9));
    while (static_cast<int64_t>(digits.size()) < length) digits += static_cast<char>('0' + draw.between(0, 9));
    return digits;
}

// The digits said one by one with `word` (called per digit, so that it may vary the word for
// zero); where the language says them, a digit said twice or three times is sometimes "double" or
// "triple" and the digit.
inline std::vector<std::string> say_digits(Draw& draw, const std::string& digits,
                                           const std::function<std::string(int digit)>& word, bool twice, bool thrice) {
    std::vector<std::string> words;
    for (size_t i = 0; i < digits.size(); ++i) {
        const std::string said = word(digits[i] - '0');
        size_t same = 1;
        while (i + same < digits.size() && digits[i + same] == digits[i] && same < 3) ++same;
        const bool triple = thrice && same == 3 && (!twice || draw.chance(0.5));
        if ((triple || (twice && same >= 2)) && draw.chance(0.3)) {
            words.push_back((triple ? "triple " : "double ") + said);
            i += triple ? 2 : 1;
            continue;
        }
        words.push_back(said);
    }
    return words;
}

// A number of a list or a range: one to twelve (the words a clock reads), 13 to 999, whole
// hundreds, or 1,000 to 999,999, a quarter of the time each.
inline int64_t draw_list_number(Draw& draw) {
    switch (draw.between(0, 3)) {
    case 0: return draw.between(1, 12);
    case 1: return draw.between(13, 999);
    case 2: return draw.between(1, 99) * 100;
    default: return draw.between(1000, 999'999);
    }
}

inline size_t commas_in(std::string_view text) { return static_cast<size_t>(std::count(text.begin(), text.end(), ',')); }

// The words joined with single spaces, empty ones left out.
inline std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) {
        if (word.empty()) continue;
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

// `count` words drawn from `plain`, joined.
inline std::string plain_words(Draw& draw, const std::vector<std::string>& plain, int64_t count) {
    std::vector<std::string> words;
    for (int64_t i = 0; i < count; ++i) words.push_back(draw.pick(plain));
    return joined(words);
}

// The words before and after the part a running-speech property draws.
struct SpokenFrame {
    std::string before;
    std::string after;
};

// What a frame is drawn from: the plain words, the openings (a disfluency or nothing), the
// closings, and how many plain words stand before and after the part in a long sentence.
struct SpokenFrameWords {
    const std::vector<std::string>& plain;
    const std::vector<std::string>& openings;
    const std::vector<std::string>& closings;
    std::pair<int64_t, int64_t> before;
    std::pair<int64_t, int64_t> after;
};

// An opening and a closing, and in one draw of four the part inside a long sentence. A closing
// word ("okay" where none was drawn) stands between the part and the plain words after it, which
// would otherwise be read with it.
inline SpokenFrame draw_spoken_frame(Draw& draw, const SpokenFrameWords& words) {
    SpokenFrame frame{draw.pick(words.openings), draw.pick(words.closings)};
    if (draw.chance(0.25)) {
        frame.before = joined({frame.before, plain_words(draw, words.plain, draw.between(words.before.first, words.before.second))});
        frame.after = joined({frame.after.empty() ? "okay" : frame.after,
                              plain_words(draw, words.plain, draw.between(words.after.first, words.after.second))});
    }
    return frame;
}

// The numbers written in the text, in order, as decimal digits: each run of ASCII digits, with
// as many zeros after it as the scale word that follows it stands for ("5 million" is 5000000),
// where `scales` names that word. A run's own leading zeros are kept.
inline std::vector<std::string> written_numbers(std::string_view text,
                                                const std::vector<std::pair<std::string, int>>& scales) {
    std::vector<std::string> numbers;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        std::string digits;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') digits += text[i++];
        if (i < text.size() && text[i] == ' ') {
            const std::string_view rest = text.substr(i + 1);
            for (const auto& [word, zeros] : scales) {
                const bool whole = rest.starts_with(word) &&
                                   (rest.size() == word.size() || rest[word.size()] == ' ' || rest[word.size()] == ',' ||
                                    rest[word.size()] == '.');
                if (!whole) continue;
                digits.append(static_cast<size_t>(zeros), '0');
                i += 1 + word.size();
                break;
            }
        }
        numbers.push_back(digits);
    }
    return numbers;
}

// Every ASCII digit of the text, in order.
inline std::string written_digits(std::string_view text) {
    std::string digits;
    for (const char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

// Whether the words of `phrase` stand in the text one after another, as whole words.
inline bool holds_phrase(std::string_view text, std::string_view phrase) {
    std::vector<std::string> words;
    std::vector<std::string> wanted;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) words.push_back(word);
    std::istringstream p{std::string(phrase)};
    for (std::string word; p >> word;) wanted.push_back(word);
    if (wanted.empty()) return true;
    for (size_t at = 0; at + wanted.size() <= words.size(); ++at) {
        bool all = true;
        for (size_t k = 0; k < wanted.size() && all; ++k) all = words[at + k] == wanted[k];
        if (all) return true;
    }
    return false;
}

}  // namespace veve::testing
