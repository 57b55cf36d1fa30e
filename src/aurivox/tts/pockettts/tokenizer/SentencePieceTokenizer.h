#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "aurivox/tts/pockettts/tokenizer/SentencePieceProto.h"

namespace aurivox {

// A SentencePiece unigram model's pieces and the Viterbi segmentation over them, with byte
// fallback for characters no piece covers. Immutable; copied freely; any thread.
class SentencePieceTokenizer {
public:
    // Parses the model file's bytes; throws SentencePieceProto::ParseError unchanged.
    explicit SentencePieceTokenizer(std::span<const std::uint8_t> modelData);

    // Token ids in text order; empty for empty text. Never fails.
    std::vector<std::int64_t> encode(std::string_view text) const;

    const std::vector<SentencePieceProto::Piece>& pieces() const;
    // Longest piece, in Unicode scalar values; 0 without pieces.
    std::int64_t maxPieceLength() const;
    // min(0, every piece's score) - 10.
    float unknownScore() const;
    // ... (lookup maps are private)
};

}  // namespace aurivox
