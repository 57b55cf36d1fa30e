#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseCutlet.h"
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseTokenizer.h"

namespace aurivox {

// The Japanese front end: the tokenizer over the dictionary folder's MeCab files and the word
// list "ja_words.txt" that decides which runs of tokens are read as one word. Calls are
// serialised; a failed call leaves the object usable.
class JapaneseG2P {
public:
    // Throws the dictionary's error (JapaneseMecabDictionaryError or FileError), or FileError
    // when "ja_words.txt" cannot be read or is not UTF-8.
    explicit JapaneseG2P(const std::filesystem::path& directory);

    // One phoneme line, words separated by single spaces. Throws
    // ZeziduDodError::inputProcessingFailed for text that is empty once trimmed or that gives
    // no phonemes.
    std::string phonemize(std::string_view text);

    const std::unordered_set<std::string>& dictionaryWords() const { return dictionaryWords_; }

    // The word list's lines, split at every newline character, empty lines dropped and tabs and
    // space separators trimmed from both ends (a line of blanks gives the empty word).
    static std::unordered_set<std::string> parseWords(std::string_view text);

private:
    const JapaneseTokenizer tokenizer_;
    const std::unordered_set<std::string> dictionaryWords_;
    const JapaneseCutlet::WordIndex wordIndex_;  // views dictionaryWords_
    std::mutex mutex_;
};

}  // namespace aurivox
