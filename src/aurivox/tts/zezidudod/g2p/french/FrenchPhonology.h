#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aurivox {

// The string rules around French pronunciations: phoneme classes, stress placement, the
// rewriting of citation forms and fallback results into eSpeak's conventions, and liaison.
// Phoneme strings are read scalar by scalar (a nasal vowel is the vowel and U+0303). Pure
// functions; none fails.
struct FrenchPhonology {
    enum class Stress { primary, secondary, none };

    static bool isVowel(char32_t scalar);
    static bool isConsonant(char32_t scalar);

    // The last vowel, or the one before a final schwa when there is one.
    static std::optional<std::size_t> lastVowelIndex(std::u32string_view scalars);
    static std::string addStress(std::string_view phonemes, Stress stress);
    static bool startsWithVowel(std::string_view phonemes);
    // Group 1 of every match; a pattern that does not compile gives none.
    static std::vector<std::string> allMatches(std::string_view text, std::string_view pattern);
    static std::string mapToEspeak(std::string_view phonemes, std::string_view word);
    // The word's phonemes as said before a word that starts with a vowel sound.
    static std::string applyLiaison(std::string_view word, std::string_view phonemes);
};

}  // namespace aurivox
