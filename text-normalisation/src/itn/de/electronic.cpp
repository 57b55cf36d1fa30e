#include "itn/de/electronic.h"

#include "ascii.h"
#include "itn/de/cardinal.h"
#include "itn/numbers_with_points.h"
#include "text.h"

#include <array>
#include <utility>
#include <vector>

namespace veve::itn::de::electronic {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 21> WRITTEN{{
    {"at", "@"},          {"punkt", "."},        {"doppelpunkt", ":"},   {"slash", "/"},
    {"bindestrich", "-"}, {"unterstrich", "_"},  {"tilde", "~"},         {"fragezeichen", "?"},
    {"gleichheitszeichen", "="}, {"null", "0"},  {"ein", "1"},           {"eins", "1"},
    {"eine", "1"},        {"zwei", "2"},         {"drei", "3"},          {"vier", "4"},
    {"fünf", "5"},        {"sechs", "6"},        {"sieben", "7"},        {"acht", "8"},
    {"neun", "9"},
}};

// The written form of one word: a symbol or digit, else the word itself (a letter included).
std::string_view written(std::string_view word) {
    for (const auto& [spoken, character] : WRITTEN)
        if (spoken == word) return character;
    return word;
}

// A word of the sentence, copied as it stands: not in the table and longer than one character.
bool is_plain_word(std::string_view word) { return word.size() > 1 && written(word) == word; }

// A plain word beside another plain word or beside a spelled letter belongs to the sentence
// around the address ("die adresse x unterstrich y at ..."), not to the address.
bool reads_as_sentence(const std::vector<std::string>& words) {
    const auto letter = [](std::string_view word) { return word.size() == 1 && ascii::is_letter(word[0]); };
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string_view before = words[i - 1];
        const std::string_view after = words[i];
        if ((is_plain_word(before) && (is_plain_word(after) || letter(after))) ||
            (is_plain_word(after) && letter(before)))
            return true;
    }
    return false;
}

// The value of one part of a number with points: "null" is zero.
std::optional<int128> part_value(std::string_view words) {
    if (words == "null") return 0;
    return cardinal::words_to_number(words);
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    // The gate's words, looked for before the span is lower-cased: most spans hold none.
    if (!text::lowercase_may_hold(span, {" at ", "doppelpunkt", " punkt "})) return std::nullopt;
    const std::string text = text::lowercase(text::trim_view(span));
    const bool gated = text.find(" at ") != std::string::npos || text.find("doppelpunkt") != std::string::npos ||
                       text.find(" punkt ") != std::string::npos;
    if (!gated) return std::nullopt;
    const std::vector<std::string> words = text::split_white_space(text);
    if (words.size() < 3 || reads_as_sentence(words)) return std::nullopt;
    std::string out;
    for (const std::string& word : words) out += written(word);
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<std::string> parse_in_sentence(std::string_view span) {
    // A span without the words of either reading is told at once.
    if (!text::lowercase_may_hold(span, {"punkt", " at "})) return std::nullopt;
    if (!text::lowercase_may_hold(span, {"punkt"})) return parse(span);
    const std::vector<std::string> words = text::split_white_space(text::lowercase(text::trim_view(span)));
    if (auto numbers = numbers_with_points::read(words, "punkt", part_value)) return numbers;
    if (numbers_with_points::ends_in_number(words, "punkt", part_value)) return std::nullopt;
    return parse(span);
}

}  // namespace veve::itn::de::electronic
