#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinNormalizer.h"

namespace aurivox {

// The user's fixes for words the Mandarin front end reads wrongly: word (one or more
// characters) -> tokens, each a pinyin syllable with a tone digit or a raw piece of Kokoro
// bopomofo. An immutable value, safe to share between threads.
//
// File format (UTF-8), one entry a line: the word, then its tokens, separated by white space;
// "zi4" or "lü4" is a pinyin token, "@ㄏ压2" a bopomofo token. Blank lines and lines that begin
// with "#" are skipped; lines ending in CR LF read like lines ending in LF.
//
// Words are compared under canonical equivalence (a decomposed é finds the precomposed entry).
class MandarinCustomLexicon {
public:
    struct Token {
        enum class Kind { syllable, bopomofo };
        Kind kind = Kind::syllable;
        MandarinPinyinNormalizer::Syllable syllable;  // when kind == syllable
        std::string bopomofo;                          // when kind == bopomofo
        static Token ofSyllable(MandarinPinyinNormalizer::Syllable syllable);
        static Token ofBopomofo(std::string text);
        bool operator==(const Token&) const;  // same kind, equal contents
    };

    struct Match {
        size_t length = 0;  // in characters
        std::vector<Token> tokens;
    };

    static const MandarinCustomLexicon& empty();
    MandarinCustomLexicon();
    // Takes the entries as they are, without validation.
    explicit MandarinCustomLexicon(std::unordered_map<std::string, std::vector<Token>> entries);

    // Validates and converts every token text; throws ZeziduDodError::inputProcessingFailed on
    // an empty word, a word without tokens or a token that is neither pinyin the bopomofo map
    // can write nor bopomofo of the vocabulary's characters.
    static MandarinCustomLexicon fromTokenTexts(const std::unordered_map<std::string, std::vector<std::string>>& entries);
    // The file format above; throws ZeziduDodError::inputProcessingFailed naming the line or
    // the word. Entries are validated in file order, so the first bad line is the one reported.
    static MandarinCustomLexicon parse(std::string_view text);
    // Reads and parses a file (a leading byte-order mark is skipped). A file that cannot be read
    // throws its platform::foundation::FileError; bytes that are not UTF-8 throw
    // ZeziduDodError::inputProcessingFailed.
    static MandarinCustomLexicon load(const std::filesystem::path& file);

    // These entries overlaid with the other's; on a word in both, the other's tokens win.
    MandarinCustomLexicon merged(const MandarinCustomLexicon& other) const;
    // The longest entry whose word is the characters starting at `from`; nothing when none is.
    std::optional<Match> longestMatch(const std::vector<std::string>& characters, size_t from) const;

    const std::unordered_map<std::string, std::vector<Token>>& entries() const { return entries_; }
    // The length in characters of the longest word; 0 when empty.
    size_t maxKeyCharCount() const { return maxKeyCharCount_; }
    bool isEmpty() const { return entries_.empty(); }
    bool operator==(const MandarinCustomLexicon& other) const;

private:
    using TokenTexts = std::vector<std::pair<std::string, std::vector<std::string>>>;
    static MandarinCustomLexicon validated(const TokenTexts& entries);
    static Token parseToken(std::string_view token, std::string_view word);
    static void validateBopomofo(std::string_view text, std::string_view word);
    const std::vector<Token>* find(const std::string& word) const;

    std::unordered_map<std::string, std::vector<Token>> entries_;
    size_t maxKeyCharCount_ = 0;
    std::unordered_map<std::string, std::string> keyByCanonicalForm_;  // NFC of a word -> its key
};

}  // namespace aurivox
