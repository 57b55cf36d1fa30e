#pragma once

#include <optional>
#include <string>

namespace aurivox {

// One line of the TarnTTS lexicon: a word's pronunciations (IPA phoneme strings with the stress
// marks before the stressed vowel), the default one and the forms its context may call for. A
// variant that the line leaves empty or out is absent.
struct TarnTtsLexiconRow {
    // The default pronunciation; may be empty.
    std::string mid{};
    // The word ends its clause.
    std::optional<std::string> final{};
    // Unstressed: no primary stress follows the word, and no break.
    std::optional<std::string> unstr{};
    // The next word begins with a vowel.
    std::optional<std::string> vowel{};
    // A break follows the word.
    std::optional<std::string> pause{};
    // The word begins its clause.
    std::optional<std::string> start{};
    // The next word begins with "ɹ".
    std::optional<std::string> rvar{};

    bool operator==(const TarnTtsLexiconRow&) const = default;
};

}  // namespace aurivox
