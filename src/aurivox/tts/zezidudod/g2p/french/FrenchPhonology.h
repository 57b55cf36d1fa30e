#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/ZeziduDodLexicon.h"

namespace aurivox {

// The string rules around French pronunciations: phoneme classes, stress placement, the
// rewriting of citation forms and fallback results into eSpeak's conventions, and liaison.
// Phoneme strings are read scalar by scalar (a nasal vowel is the vowel and U+0303). Pure
// functions; none fails.
struct FrenchPhonology {
    enum class Stress { primary, secondary, none };

    struct Token {
        std::string text;
        bool isWord = false;
        bool spaceBefore = false;  // white space came before it
    };

    // A lexicon form is used as stored; a citation form is rewritten into the conventions
    // first and counts as h-aspiré when it begins with U+02BC.
    struct Pronunciation {
        enum class Form { lexicon, citation };
        Form form = Form::lexicon;
        std::string phonemes;
        bool hAspire = false;
    };

    struct WordPhonemes {
        std::string phonemes;
        bool hAspire = false;
    };

    struct Part {
        bool isWord = false;
        std::string text;
        bool spaceBefore = false;
    };

    struct PhraseMatch {
        std::size_t tokenCount = 0;
        std::string phonemes;
    };

    using Lookup = std::function<std::optional<Pronunciation>(const std::string& word)>;
    using IsLexiconEntry = std::function<bool(const std::string& word)>;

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

    // French text to one phoneme line: phrases, spelled acronyms, elided prefixes, compounds,
    // stress by word class and pauses, liaison. Every lookup is given a lower-case word.
    static std::string phonemize(std::string_view text, const IsLexiconEntry& isLexiconEntry, const Lookup& lookup);
    static std::optional<Pronunciation> lookup(const std::string& word, const ZeziduDodLexicon& lexicon);
    static WordPhonemes wordPhonemes(const std::string& word, Stress stress, const Lookup& lookup);
    static std::vector<Token> tokenize(std::string_view text);
    static std::optional<PhraseMatch> matchPhrase(const std::vector<Token>& tokens, std::size_t at);
    static bool isSpelledAcronym(std::string_view text);
    static std::string spell(std::string_view word);
    static std::string join(const std::vector<Part>& parts);
};

}  // namespace aurivox
