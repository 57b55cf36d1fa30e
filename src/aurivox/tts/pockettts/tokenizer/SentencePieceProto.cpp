#include "aurivox/tts/pockettts/tokenizer/SentencePieceProto.h"

#include <cstring>

#include "platform/foundation/Text.h"

namespace aurivox::SentencePieceProto {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint64_t wireVarint = 0;
constexpr std::uint64_t wireFixed64 = 1;
constexpr std::uint64_t wireLengthDelimited = 2;
constexpr std::uint64_t wireFixed32 = 5;

constexpr std::uint64_t modelPieceField = 1;
constexpr std::uint64_t pieceTextField = 1;
constexpr std::uint64_t pieceScoreField = 2;

// A varint at `position`, which is moved past it. Ten bytes at most: the tenth holds only
// bit 63, so a tenth byte that asks for more is malformed.
std::uint64_t readVarint(Bytes data, std::size_t& position, std::size_t end) {
    std::uint64_t value = 0;
    for (int index = 0; index < 10; ++index) {
        if (position >= end) throw ParseError(ParseError::Case::unexpectedEnd);
        const std::uint8_t byte = data[position++];
        if (index == 9) {
            if ((byte & 0x80U) != 0) throw ParseError(ParseError::Case::invalidData);
            return value | (static_cast<std::uint64_t>(byte & 0x01U) << 63);
        }
        value |= static_cast<std::uint64_t>(byte & 0x7FU) << (7 * index);
        if ((byte & 0x80U) == 0) return value;
    }
    throw ParseError(ParseError::Case::invalidData);
}

// Moves `position` over `count` bytes that must lie before `end`; compared as a remainder so a
// huge count cannot wrap around.
void skip(std::size_t& position, std::uint64_t count, std::size_t end) {
    if (count > end - position) throw ParseError(ParseError::Case::unexpectedEnd);
    position += static_cast<std::size_t>(count);
}

// A length-delimited field's length, checked against the enclosing message's end.
std::size_t readLength(Bytes data, std::size_t& position, std::size_t end) {
    const std::uint64_t length = readVarint(data, position, end);
    if (length > end - position) throw ParseError(ParseError::Case::unexpectedEnd);
    return static_cast<std::size_t>(length);
}

// The value of a field the reader does not use, skipped by its wire type. Groups (3, 4) and
// the reserved types (6, 7) cannot be skipped.
void skipField(Bytes data, std::size_t& position, std::size_t end, std::uint64_t wireType) {
    switch (wireType) {
        case wireVarint: readVarint(data, position, end); return;
        case wireFixed64: skip(position, 8, end); return;
        case wireLengthDelimited: skip(position, readLength(data, position, end), end); return;
        case wireFixed32: skip(position, 4, end); return;
        default: throw ParseError(ParseError::Case::invalidData);
    }
}

// One piece message between `start` and `end`. A field given twice keeps its last value.
Piece parsePiece(Bytes data, std::size_t start, std::size_t end) {
    Piece piece;
    std::size_t position = start;
    while (position < end) {
        const std::uint64_t key = readVarint(data, position, end);
        const std::uint64_t wireType = key & 0x07U;
        const std::uint64_t field = key >> 3;
        if (field == pieceTextField && wireType == wireLengthDelimited) {
            const std::size_t length = readLength(data, position, end);
            const std::string_view text(reinterpret_cast<const char*>(data.data() + position), length);
            if (!platform::foundation::Text::isValidUtf8(text)) throw ParseError(ParseError::Case::invalidUtf8);
            piece.piece.assign(text);
            position += length;
        } else if (field == pieceScoreField && wireType == wireFixed32) {
            if (end - position < 4) throw ParseError(ParseError::Case::unexpectedEnd);
            const std::uint32_t bits = static_cast<std::uint32_t>(data[position]) |
                                       (static_cast<std::uint32_t>(data[position + 1]) << 8) |
                                       (static_cast<std::uint32_t>(data[position + 2]) << 16) |
                                       (static_cast<std::uint32_t>(data[position + 3]) << 24);
            std::memcpy(&piece.score, &bits, sizeof bits);
            position += 4;
        } else {
            skipField(data, position, end, wireType);
        }
    }
    return piece;
}

}  // namespace

std::vector<Piece> parse(std::span<const std::uint8_t> data) {
    std::vector<Piece> pieces;
    const std::size_t end = data.size();
    std::size_t position = 0;
    while (position < end) {
        const std::uint64_t key = readVarint(data, position, end);
        const std::uint64_t wireType = key & 0x07U;
        if ((key >> 3) == modelPieceField && wireType == wireLengthDelimited) {
            const std::size_t length = readLength(data, position, end);
            pieces.push_back(parsePiece(data, position, position + length));
            position += length;
        } else {
            skipField(data, position, end, wireType);
        }
    }
    return pieces;
}

}  // namespace aurivox::SentencePieceProto
