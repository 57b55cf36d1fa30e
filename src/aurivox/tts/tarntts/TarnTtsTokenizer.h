#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace aurivox {

// Phoneme strings to the text encoder's ids, with the vocabulary of the model folder's
// "tokens.txt": one "<token>\t<id>" per line, every token one Unicode scalar of the phoneme
// alphabet, "_" the pad token.
//
// Immutable once made: any thread may use it. The out-of-vocabulary warning goes through the
// tokenizer's own logger (category "TarnTtsTokenizer"), made once per process.
class TarnTtsTokenizer {
public:
    // Reads and parses the file. The file's lines are separated by line feeds, the text being
    // split by user-perceived characters, so a carriage return before a line feed forms one
    // character with it and does not end a line. Empty lines are skipped. Each line is the token
    // (everything before the first tab, which may be any text without a tab, a space or nothing
    // included), one tab, and the id as a whole decimal integer with an optional sign. Ids need
    // not be contiguous or distinct. Throws TarnTtsError::tokenizerFailed: "cannot read <path>:
    // <reason>", "malformed tokens.txt line: <line>", "duplicate token: <token>" and "tokens.txt
    // has no pad token '_'".
    explicit TarnTtsTokenizer(const std::filesystem::path& tokensFileURL);

    // The ids of the text's Unicode scalars in text order (a base letter and a combining mark are
    // two tokens). Scalars outside the vocabulary are left out, with one warning per call
    // "Skipped OOV phoneme tokens: <tokens>" listing the distinct ones in ascending order,
    // joined by single spaces. Never fails.
    std::vector<std::int64_t> tokenIds(std::string_view phonemes) const;

    // The ids of whole token texts, in order; unknown tokens are left out without a log line.
    std::vector<std::int64_t> tokenIds(const std::vector<std::string>& tokens) const;

    const std::unordered_map<std::string, std::int64_t>& tokenToId() const { return tokenToId_; }
    std::int64_t padId() const { return padId_; }

private:
    std::unordered_map<std::string, std::int64_t> tokenToId_;
    std::int64_t padId_ = 0;
};

}  // namespace aurivox
