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
    const std::vector<std::string> words = text::split_white_space(text::lowercase(span));
    if (std::any_of(words.begin(), words.end(),
                    [](const std::string& word) { return word == "ein" || word == "eine" || word == "einer"; }))
        return std::nullopt;
    const std::optional<std::string> digits = digits_of(words);
    if (!digits || digits->size() < 3) return std::nullopt;
    if (digits->size() >= 10 && digits->front() == '0') return with_area_code(*digits);
    return digits;
}

}  // namespace veve::itn::de::telephone
