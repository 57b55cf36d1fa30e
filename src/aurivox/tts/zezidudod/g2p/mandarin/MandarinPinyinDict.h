#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinDictLoadError.h"

namespace aurivox {

// The pinyin readings the Mandarin front end starts from: single characters by code point and
// multi-character words, each with its pinyin strings exactly as the files give them. An
// immutable value, safe to share between threads.
//
// Files (little-endian): "pinyin_single.bin", records of u32 code point, u8 count k, then k
// readings of u8 length + UTF-8; "pinyin_phrases.bin", records of u16 byte length K, the word
// (K bytes of UTF-8), u8 count k, then k pinyin strings as above. In both a later record for the
// same key replaces an earlier one; readings and words may be empty.
class MandarinPinyinDict {
public:
    using LoadError = MandarinPinyinDictLoadError;
    using Phrases = std::unordered_map<std::string, std::vector<std::string>>;
    using Singles = std::unordered_map<std::uint32_t, std::vector<std::string>>;

    static constexpr const char* singlesFileName = "pinyin_single.bin";
    static constexpr const char* phrasesFileName = "pinyin_phrases.bin";

    MandarinPinyinDict(Phrases phrases, Singles singles);

    // The code points are kept as stored, even one that is no Unicode scalar (it then matches no
    // character). Throws LoadError at the first fault; nothing partial comes back.
    static Singles parseSingles(std::string_view data);
    // Throws LoadError at the first fault; nothing partial comes back.
    static Phrases parsePhrases(std::string_view data);
    // Reads and parses the singles file, then the phrases file; the first failure ends it (a file
    // that cannot be read throws the platform's FileError).
    static MandarinPinyinDict load(const std::filesystem::path& singlesURL, const std::filesystem::path& phrasesURL);

    const Phrases& phrases() const { return phrases_; }
    const Singles& singles() const { return singles_; }
    // The length in characters (extended grapheme clusters) of the longest word, at least 1.
    std::size_t maxPhraseCharCount() const { return maxPhraseCharCount_; }

private:
    Phrases phrases_;
    Singles singles_;
    std::size_t maxPhraseCharCount_ = 1;
};

}  // namespace aurivox
