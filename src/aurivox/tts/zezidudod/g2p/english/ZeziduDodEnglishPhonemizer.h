#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace aurivox {

// Normalised English text to the phoneme string of the Kokoro engine's English voices: words
// resolved through the user's lexicon, letter names, the two lexicon maps, acronyms, compounds
// and possessives before a neural fallback; kept punctuation glued to the word before it.
// An immutable value: any thread, several calls at once.
struct ZeziduDodEnglishPhonemizer {
    using WordMap = std::unordered_map<std::string, std::vector<std::string>>;
    // Takes a word key; gives its phoneme tokens, none when it has nothing, or throws.
    using Fallback = std::function<std::optional<std::vector<std::string>>(const std::string& key)>;

    WordMap wordToPhonemes;               // by the lower-case word
    WordMap caseSensitiveWordToPhonemes;  // by the exact spelling; single letters for spelling
    std::unordered_map<std::string, std::string> customLexicon;
    std::set<std::string> allowedPunctuation;  // one character each

    // The words' phoneme strings joined by single blanks. Throws
    // ZeziduDodError::inputProcessingFailed for blank text and for text that gives no phonemes,
    // and the fallback's own error (words resolve one after another, in order).
    std::string phonemize(std::string_view text, const Fallback& fallback) const;

    // The word lower-cased, keeping only letters, decimal digits and "'".
    static std::string normalizeKey(std::string_view word);

    // Words, apostrophes and other marks as the phonemizer walks them.
    static std::vector<std::string> splitWords(std::string_view text);

private:
    std::optional<std::string> resolveWord(const std::string& word, bool allowFallback, const Fallback& fallback) const;
    std::optional<std::string> lookupMisakiWord(const std::string& word) const;
    std::optional<std::string> spellAsLetterNames(const std::string& word) const;
    std::optional<std::string> custom(const std::string& word) const;
};

}  // namespace aurivox
