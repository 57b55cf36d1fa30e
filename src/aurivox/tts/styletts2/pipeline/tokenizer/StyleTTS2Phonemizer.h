#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "aurivox/shared/AppLogger.h"

namespace aurivox {

// English text to one phoneme string for the StyleTTS 2 and Plivet engines: word by word it
// normalises numbers, looks words up in the two lexicon maps, spells "AI", "US" and short
// all-capital words by their letters' names, asks the neural G2P model for the rest and passes a
// word through as written when nothing resolves it. Pronunciations are expanded from the compact
// diphthong letters (A, I, O, W, Y) to IPA.
//
// An immutable value: copies may run on several threads at once; words go to the G2P one after
// another, and the shared G2P model serialises its own calls.
class StyleTTS2Phonemizer {
public:
    using WordMap = std::unordered_map<std::string, std::vector<std::string>>;
    // One word as written to its phoneme tokens; none when it has nothing; may throw.
    using G2P = std::function<std::optional<std::vector<std::string>>(const std::string& word)>;

    // Either map may be empty. No `g2p`: the process-wide G2PModel::shared().
    StyleTTS2Phonemizer(WordMap wordToPhonemes, WordMap caseSensitiveWordToPhonemes, G2P g2p = {});

    // The pronunciations and punctuation tokens joined by single blanks; "" for text of white
    // space alone. StyleTTS2Error::phonemizationFailed when no word resolved (words passed
    // through as written do not count), quoting the text's first 40 characters. G2P failures
    // never end the call: the word is passed through.
    std::string phonemize(std::string_view text) const;

    // phonemize(), then StyleTTS2TextCleaner::encode with the pad first.
    std::vector<std::int32_t> encode(std::string_view text) const;

    const WordMap& wordToPhonemes() const { return wordToPhonemes_; }
    const WordMap& caseSensitiveWordToPhonemes() const { return caseSensitiveWordToPhonemes_; }

    // Tokens of the normalised text: runs of letters, numbers, "'" and "-"; every other
    // character but white space is a token of its own.
    static std::vector<std::string> splitWords(std::string_view text);

    // Each compact diphthong letter replaced by its IPA pair; other characters copied.
    static std::string expandMisakiShorthand(std::string_view phonemes);

private:
    std::optional<std::string> lookupLexicon(const std::string& word) const;
    std::optional<std::string> spellAsLetterNames(const std::string& word) const;

    AppLogger logger_;
    WordMap wordToPhonemes_;
    WordMap caseSensitiveWordToPhonemes_;
    G2P g2p_;
};

}  // namespace aurivox
