#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/foundation/Regex.h"

namespace aurivox {

// The multilingual Chatterbox engine's text front end: a punctuation clean-up, and a
// byte-pair-encoding tokenizer over Unicode scalars read from one tokenizer JSON file (a
// "model" object with its "vocab", "added_tokens", "merges"). Encoding lower-cases the text,
// decomposes it (NFKD), prefixes the language tag "[<code>]", writes every space as "[SPACE]",
// cuts out added tokens that begin at a "[" (longest first), splits the rest into word runs and
// runs of other non-space characters (ICU's \w and \s) and merges each run's scalars, lowest
// rank first. Pieces missing from the vocabulary become unkId.
//
// Immutable once built; any number of threads may encode at once.
class ChatterboxTokenizer {
public:
    // A piece of the text between added tokens, or an added token's id.
    struct Segment {
        enum class Kind { added, text };
        Kind kind = Kind::text;
        std::int64_t id = 0;  // of an added token
        std::string text;     // of a text piece
    };

    // Reads the file. Its read error (FileError) and JSON syntax error (JsonError) pass through;
    // content errors are ChatterboxError::malformedAsset "tokenizer json missing model.vocab",
    // "tokenizer json: non-integer id for vocab entry '<key>'" and "tokenizer json: malformed
    // added_tokens entry".
    explicit ChatterboxTokenizer(const std::filesystem::path& tokenizerJsonURL);

    // Every vocabulary id, then every added-token id, then unkId must lie in 0 ..< embeddingRows;
    // the first outside throws ChatterboxError::malformedAsset naming it.
    void validate(std::int64_t embeddingRows) const;

    // Never fails.
    std::vector<std::int64_t> encode(std::string_view text, std::string_view languageId) const;

    // The engine's punctuation clean-up: an empty text becomes "You need to add some text for me
    // to talk."; a leading lower-case letter is capitalised; white space collapses; ellipses,
    // colons, spaced hyphens, semicolons, dashes and curly quotes are replaced; a text left empty
    // becomes "."; a missing final mark becomes ".".
    static std::string puncNorm(std::string_view text);

    std::int64_t unkId() const { return unkId_; }
    // Longest content first (in characters); equal lengths keep the file's order.
    const std::vector<std::pair<std::string, std::int64_t>>& addedTokens() const { return addedTokens_; }

private:
    std::vector<Segment> splitAddedTokens(std::string_view text) const;
    void bpe(std::string_view piece, std::vector<std::int64_t>& ids) const;

    std::unordered_map<std::string, std::int64_t> vocab_;
    std::vector<std::pair<std::string, std::int64_t>> addedTokens_;
    std::vector<std::size_t> addedTokenLengths_;  // characters of each added token
    std::unordered_map<std::string, std::int64_t> mergeRank_;
    std::int64_t unkId_ = 1;
    platform::foundation::Regex splitRegex_;
};

}  // namespace aurivox
