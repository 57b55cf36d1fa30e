#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "aurivox/tts/pockettts/tokenizer/SentencePieceProto.h"

namespace aurivox {

// A SentencePiece unigram model's pieces and the Viterbi segmentation over them, with byte
// fallback for characters no piece covers. A token id is a piece's 0-based position in the
// model. Control and user-defined pieces get no special treatment, and no start or end token
// is added.
//
// Immutable; copies share the lookup tables, which are built once; any thread.
class SentencePieceTokenizer {
public:
    // Parses the model file's bytes; throws SentencePieceProto::ParseError unchanged. Zero bytes
    // give a tokenizer without pieces.
    explicit SentencePieceTokenizer(std::span<const std::uint8_t> modelData);

    // Token ids in text order; empty for empty text. Spaces become "▁" and one "▁" goes in
    // front; nothing else is normalised. A character no piece covers is spelled with its UTF-8
    // byte pieces, or dropped when one of them is missing. Never fails.
    std::vector<std::int64_t> encode(std::string_view text) const;

    // Every piece in file order.
    const std::vector<SentencePieceProto::Piece>& pieces() const;
    // Longest piece, in Unicode scalar values; 0 without pieces.
    std::int64_t maxPieceLength() const;
    // min(0, every piece's score) - 10: the score of one character no piece covers.
    float unknownScore() const;

private:
    // Hashes std::string and std::string_view alike, so a lookup needs no string of its own.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };

    struct Tables {
        std::vector<SentencePieceProto::Piece> pieces;
        // Keyed by the composed (NFC) form of each piece, so texts that are canonically
        // equivalent find the same piece; a later piece of the same text replaces an earlier one.
        std::unordered_map<std::string, std::int64_t, TextHash, std::equal_to<>> pieceToId;
        std::int64_t maxPieceLength = 0;
        // The id of the piece "<0xHH>" of each byte value, -1 where the model has none.
        std::array<std::int64_t, 256> byteToId{};
        float unknownScore = -10.0F;
    };

    // The id of the piece canonically equivalent to the text, or -1. `composed` tells that the
    // text is already in composed form.
    std::int64_t lookup(std::string_view text, bool composed) const;

    std::shared_ptr<const Tables> tables_;
};

}  // namespace aurivox
