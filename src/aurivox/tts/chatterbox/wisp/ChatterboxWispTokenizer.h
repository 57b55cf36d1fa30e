#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "aurivox/tts/chatterbox/ByteLevelBpe.h"
#include "platform/foundation/Regex.h"

namespace aurivox {

// The Chatterbox Wisp engine's text tokenizer: GPT-2's byte-level BPE read from vocab.json,
// merges.txt and added_tokens.json, with the engine's punctuation normalisation. Immutable once
// built; any number of threads may encode at once.
//
// Encoding cuts out the added tokens (longest first, compared by user-perceived characters
// under canonical equivalence), splits the rest with GPT-2's pattern (through ICU), maps every
// UTF-8 byte to its GPT-2 byte character and merges one pair per pass, lowest rank first,
// leftmost among equals. Pieces without a vocabulary entry are dropped; encoding never fails.
class ChatterboxWispTokenizer {
public:
    // Throws ChatterboxError::malformedAsset ("<file>: not an object", "<file>: non-integer id
    // for '<key>'", "<file>: empty added token"), FileError when a file cannot be read or
    // merges.txt is not UTF-8, JsonError for invalid JSON.
    ChatterboxWispTokenizer(const std::filesystem::path& vocabURL, const std::filesystem::path& mergesURL,
                            const std::filesystem::path& addedTokensURL);

    std::vector<std::int64_t> encode(std::string_view text) const;

    // Every vocabulary id, then every added-token id, must lie in 0 ..< embeddingRows; the first
    // outside throws ChatterboxError::malformedAsset naming it.
    void validate(std::int64_t embeddingRows) const;

    // The engine's punctuation normalisation: an empty text becomes a fixed sentence; a leading
    // lower-case letter is capitalised; white space collapses; dashes, ellipses, colons and
    // curly quotes are replaced; a missing final punctuation becomes ".".
    static std::string puncNorm(std::string_view text);

    // GPT-2's byte-to-character table: entry b is the UTF-8 text of the character for byte b.
    static const std::array<std::string, 256>& bytesToUnicode() { return ByteLevelBpe::bytesToUnicode(); }

    const std::vector<std::pair<std::string, std::int64_t>>& addedTokens() const { return addedTokens_; }

private:
    void encodeText(std::string_view text, std::vector<std::int64_t>& ids) const;

    std::unordered_map<std::string, std::int64_t> vocab_;
    // Longest content first (in characters); equal lengths keep the file's order.
    std::vector<std::pair<std::string, std::int64_t>> addedTokens_;
    std::vector<std::size_t> addedTokenLengths_;  // characters of each added token
    ByteLevelBpe merges_;
    platform::foundation::Regex splitRegex_;
};

}  // namespace aurivox
