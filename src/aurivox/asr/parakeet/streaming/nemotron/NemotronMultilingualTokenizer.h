#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualDecoded.h"
#include "aurivox/asr/parakeet/streaming/tokenizer/Tokenizer.h"

namespace aurivox {

// The multilingual model's vocabulary: token ids to text, with the language-tag ids (pieces
// such as "<de>") kept out of the text and turned into the language they announce.
// Immutable after construction: one instance may serve several recognizers at once.
class NemotronMultilingualTokenizer {
public:
    // Reads the vocabulary file as Tokenizer does and throws its errors unchanged.
    NemotronMultilingualTokenizer(const std::filesystem::path& vocabPath, std::set<std::int64_t> langTagTokenIds);

    // The text of the ids and the language of the first tag among them that has a piece (that
    // piece without its angle brackets). Tags never reach the text; the other pieces are
    // joined, "▁" turned into spaces, spaces and tabs trimmed at both ends and runs of spaces
    // made one. Ids without a piece are skipped; the blank id is not special.
    NemotronMultilingualDecoded decode(const std::vector<int>& ids) const;
    // The piece of an id exactly as stored ("▁" and angle brackets kept); none for an unknown id.
    std::optional<std::string> rawToken(std::int64_t id) const { return base_.rawToken(id); }
    // The tag id whose piece is "<" + language + ">", compared exactly (no case folding, no
    // "_" to "-"); none when no tag has that piece.
    std::optional<std::int64_t> langTagTokenId(std::string_view language) const;
    // The text without its first and last character when it begins with "<", ends with ">"
    // and has at least two characters; otherwise the text unchanged.
    static std::string stripAngleBrackets(std::string_view piece);

    const Tokenizer& base() const { return base_; }
    const std::set<std::int64_t>& langTagTokenIds() const { return langTagTokenIds_; }

private:
    Tokenizer base_;
    std::set<std::int64_t> langTagTokenIds_;
};

}  // namespace aurivox
