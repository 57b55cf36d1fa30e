#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualDecoded.h"
#include "aurivox/asr/parakeet/streaming/tokenizer/Tokenizer.h"

namespace aurivox {

// The multilingual model's vocabulary: token ids to text, with the language-tag ids (pieces
// such as "<de>") kept out of the text and turned into the language they announce.
// Immutable after construction: one instance may serve several recognizers at once.
class NemotronMultilingualTokenizer {
public:
    // How the piece of an id enters a text: "▁" turned into spaces, cut at its first and last
    // scalar that is not horizontal white space into head, body and tail, each with its space
    // runs made one (a piece of white space alone is all head). The vocabulary file is JSON, so
    // every piece is valid UTF-8 and no character spans two pieces: decoding piece by piece
    // through these forms gives decode()'s text.
    struct TextForm {
        std::string head, body, tail;
    };

    // Reads the vocabulary file as Tokenizer does and throws its errors unchanged.
    NemotronMultilingualTokenizer(const std::filesystem::path& vocabPath, std::set<std::int64_t> langTagTokenIds);

    // The text of the ids and the language of the first tag among them that has a piece (that
    // piece without its angle brackets). Tags never reach the text; the other pieces are
    // joined, "▁" turned into spaces, spaces and tabs trimmed at both ends and runs of spaces
    // made one. Ids without a piece are skipped; the blank id is not special.
    NemotronMultilingualDecoded decode(const std::vector<int>& ids) const;
    // The piece of an id exactly as stored ("▁" and angle brackets kept); none for an unknown id.
    std::optional<std::string> rawToken(std::int64_t id) const { return base_.rawToken(id); }
    // The form of an id that has a piece and is no tag; none otherwise. Lives as long as the
    // tokenizer.
    const TextForm* textForm(std::int64_t id) const;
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
    std::unordered_map<std::int64_t, TextForm> textForms_;
};

}  // namespace aurivox
