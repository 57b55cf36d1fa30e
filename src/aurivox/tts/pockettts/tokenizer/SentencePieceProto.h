#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "aurivox/tts/pockettts/tokenizer/SentencePieceParseError.h"

// A minimal reader of a SentencePiece model file's Protocol Buffers encoding: it knows the
// model's repeated piece message (field 1) and, inside it, the piece text (field 1) and score
// (field 2). Every other field is skipped by its wire type.
namespace aurivox::SentencePieceProto {

// One piece of the model: its text and score; a field the message lacks keeps its default.
struct Piece {
    std::string piece;
    float score = 0.0F;

    bool operator==(const Piece&) const = default;
};

// The pieces of a SentencePiece model file, in file order; none for an empty file.
// Throws ParseError.
std::vector<Piece> parse(std::span<const std::uint8_t> data);

}  // namespace aurivox::SentencePieceProto
