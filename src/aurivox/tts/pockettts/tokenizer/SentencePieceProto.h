#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "aurivox/tts/pockettts/tokenizer/SentencePieceParseError.h"

namespace aurivox::SentencePieceProto {

// One piece of the model: its text and score; a field the message lacks keeps its default.
struct Piece {
    std::string piece;
    float score = 0.0F;

    bool operator==(const Piece&) const = default;
};

// The pieces of a SentencePiece model file, in file order. Throws ParseError.
std::vector<Piece> parse(std::span<const std::uint8_t> data);

}  // namespace aurivox::SentencePieceProto
