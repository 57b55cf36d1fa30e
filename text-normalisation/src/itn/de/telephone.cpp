#include "itn/de/telephone.h"

#include "text.h"

#include <algorithm>
#include <array>

namespace veve::itn::de::telephone {
namespace {

struct DigitWord {
    std::string_view word;
    char digit;
};

constexpr std::array<DigitWord, 12> DIGIT_WORDS{{{"null", '0'}, {"ein", '1'}, {"eins", '1'}, {"eine", '1'},
                                                 {"zwei", '2'}, {"drei", '3'}, {"vier", '4'}, {"fünf", '5'},
                                                 {"sechs", '6'}, {"sieben", '7'}, {"acht", '8'}, {"neun", '9'}}};

std::string halves(std::string_view digits) {
    const size_t half = digits.size() / 2;
    return text::concat({digits.substr(0, half), "-", digits.substr(half)});
}

// One digit per word; nothing when a word is no digit word.
std::optional<std::string> digits_of(const std::vector<std::string>& words) {
    std::string digits;
    for (const std::string& word : words) {
        const auto found = std::find_if(DIGIT_WORDS.begin(), DIGIT_WORDS.end(),
                                        [&](const DigitWord& row) { return row.word == word; });
        if (found == DIGIT_WORDS.end()) return std::nullopt;
        digits += found->digit;
    }
    return digits;
}

std::string with_area_code(std::string_view digits) {
    return text::concat({"(", digits.substr(0, 4), ") ", halves(digits.substr(4))});
}

bool is_article(std::string_view word) { return word == "ein" || word == "eine" || word == "einer"; }

// Digit groups said apart by commas ("null acht null null, eins zwei drei, vier fünf"), the first
// perhaps after "plus": every group in digits, the commas kept ("0800, 123, 45"). Two groups or
// more of two digit words or more each, one of them three or more, else nothing: groups of two
// alone are numbers of their own ("zwei drei, vier fünf Tage").
std::optional<std::string> digit_groups(std::string_view lowered) {
    std::string out;
    size_t groups = 0;
    bool long_group = false;
    size_t begin = 0;
    for (size_t end = 0; end <= lowered.size(); ++end) {
        if (end < lowered.size() && lowered[end] != ',') continue;
        std::vector<std::string> words = text::split_white_space(lowered.substr(begin, end - begin));
        const bool plus = groups == 0 && !words.empty() && words.front() == "plus";
        if (plus) words.erase(words.begin());
        if (words.size() < (plus ? 1 : 2) ||
            std::any_of(words.begin(), words.end(), [](const std::string& word) { return is_article(word); }))
            return std::nullopt;
        const std::optional<std::string> digits = digits_of(words);
        if (!digits) return std::nullopt;
        long_group = long_group || digits->size() >= 3;
        out += groups++ == 0 ? (plus ? "+" : "") : ", ";
        out += *digits;
        begin = end + 1;
    }
    if (groups < 2 || !long_group) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::vector<std::string> words = text::split_white_space(text::lowercase(span));
    if (words.size() < 7) return std::nullopt;
    const std::optional<std::string> digits = digits_of(words);
    if (!digits) return std::nullopt;
    if (digits->size() <= 9) return halves(*digits);
    return with_area_code(*digits);
}

std::optional<std::string> parse_in_sentence(std::string_view span) {
    const std::string lowered = text::lowercase(span);
    if (lowered.find(',') != std::string::npos) return digit_groups(lowered);
    const std::vector<std::string> words = text::split_white_space(lowered);
    if (std::any_of(words.begin(), words.end(), [](const std::string& word) { return is_article(word); }))
        return std::nullopt;
    const std::optional<std::string> digits = digits_of(words);
    if (!digits || digits->size() < 3) return std::nullopt;
    if (digits->size() >= 10 && digits->front() == '0') return with_area_code(*digits);
    return digits;
}

bool is_group_word(std::string_view word, bool first) {
    if (first && word == "plus") return true;
    return !is_article(word) && std::any_of(DIGIT_WORDS.begin(), DIGIT_WORDS.end(),
                                            [word](const DigitWord& row) { return row.word == word; });
}

}  // namespace veve::itn::de::telephone
