/*
 * Reads a span of French letter names into upper-case letters, walking the words from left to
 * right and giving up at the first word that names no letter. The sentence form first asks for one
 * word that is not also an everyday word, then hands the same span to the plain form.
 */
#include "itn/fr/word.h"

#include "text.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace veve::itn::fr::word {
namespace {

constexpr std::array<std::pair<std::string_view, char>, 24> ONE_WORD_NAMES{{
    {"a", 'A'},          {"b\u00e9", 'B'},  {"c\u00e9", 'C'}, {"d\u00e9", 'D'},  {"e", 'E'},     {"effe", 'F'},
    {"g\u00e9", 'G'},    {"hache", 'H'},    {"i", 'I'},       {"ji", 'J'},       {"ka", 'K'},    {"elle", 'L'},
    {"emme", 'M'},       {"enne", 'N'},     {"o", 'O'},       {"p\u00e9", 'P'},  {"ku", 'Q'},    {"erre", 'R'},
    {"esse", 'S'},       {"t\u00e9", 'T'},  {"u", 'U'},       {"v\u00e9", 'V'},  {"ixe", 'X'},   {"z\u00e8de", 'Z'},
}};

struct TwoWordName {
    std::string_view first;
    std::string_view second;
    char letter;
};

constexpr std::array<TwoWordName, 2> TWO_WORD_NAMES{{{"double", "v\u00e9", 'W'}, {"i", "grec", 'Y'}}};

// The letter names that are everyday words too: "a" (has), "elle" (she), "dé" (a die), "té"
// (a T-square), "hache" (an axe), "erre" (wanders).
constexpr std::array<std::string_view, 6> EVERYDAY_WORDS{"a", "elle", "d\u00e9", "t\u00e9", "hache", "erre"};

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::vector<std::string> words = text::split_white_space(text::lowercase(text::trim(span)));
    // An empty span stops here too.
    if (words.size() < 2) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        bool read = false;
        for (const TwoWordName& name : TWO_WORD_NAMES) {
            if (words[i] == name.first && i + 1 < words.size() && words[i + 1] == name.second) {
                out += name.letter;
                // Steps over the second word of the name; the loop's own increment steps over the
                // first.
                ++i;
                read = true;
                break;
            }
        }
        if (read) continue;
        for (const auto& [name, letter] : ONE_WORD_NAMES) {
            if (words[i] == name) {
                out += letter;
                read = true;
                break;
            }
        }
        if (!read) return std::nullopt;
    }
    return out;
}

std::optional<std::string> parse_in_sentence(std::string_view span) {
    const std::vector<std::string> words = text::split_white_space(text::lowercase(text::trim(span)));
    // Any word outside the everyday list counts here, even one that names no letter, since parse
    // still rejects that span. No words at all gives false.
    const bool spelled = std::any_of(words.begin(), words.end(), [](const std::string& word) {
        return std::find(EVERYDAY_WORDS.begin(), EVERYDAY_WORDS.end(), word) == EVERYDAY_WORDS.end();
    });
    if (!spelled) return std::nullopt;
    return parse(span);
}

}  // namespace veve::itn::fr::word
