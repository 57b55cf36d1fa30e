#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/pockettts/tokenizer/SentencePieceTokenizer.h"
#include "platform/foundation/FileIO.h"

// SentencePiece model files for the tests: the ones spm_train made at build time, and small
// ones written here byte by byte in the Protocol Buffers encoding.
namespace aurivox::testing {

inline const std::filesystem::path sentencePieceData(AURIVOX_SENTENCEPIECE_DATA);

inline std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

inline SentencePieceTokenizer tokenizerFrom(std::string_view modelBytes) {
    const auto bytes = bytesOf(modelBytes);
    return SentencePieceTokenizer(bytes);
}

// The model trained with byte pieces ("byte_fallback") or without ("no_byte_fallback").
inline SentencePieceTokenizer trainedTokenizer(const std::string& name) {
    return tokenizerFrom(platform::foundation::FileIO::read(sentencePieceData / name / "tokenizer.model"));
}

inline std::string varint(std::uint64_t value) {
    std::string out;
    do {
        const auto low = static_cast<char>(value & 0x7FU);
        value >>= 7;
        out += static_cast<char>(value != 0 ? (low | '\x80') : low);
    } while (value != 0);
    return out;
}

inline std::string key(std::uint64_t field, std::uint64_t wireType) { return varint((field << 3) | wireType); }

inline std::string lengthDelimited(std::uint64_t field, std::string_view payload) {
    return key(field, 2) + varint(payload.size()) + std::string(payload);
}

inline std::string fixed32(std::uint64_t field, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::string out = key(field, 5);
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((bits >> shift) & 0xFFU);
    return out;
}

// One piece message as the trainer writes it: text, score and (ignored) type.
inline std::string pieceMessage(std::string_view text, float score) {
    return lengthDelimited(1, text) + fixed32(2, score) + key(3, 0) + varint(1);
}

struct TestPiece {
    std::string text;
    float score = 0.0F;
};

// A model file holding the pieces in order, after a trainer-spec field the reader skips.
inline std::string modelBytes(const std::vector<TestPiece>& pieces) {
    std::string out = lengthDelimited(2, key(1, 2) + varint(3) + "abc");
    for (const auto& piece : pieces) out += lengthDelimited(1, pieceMessage(piece.text, piece.score));
    return out;
}

// One piece, of score -1, for "▁" and each printable ASCII character and nothing else, so an
// ASCII text of n characters counts n + 1 tokens.
inline SentencePieceTokenizer characterTokenizer() {
    std::vector<TestPiece> pieces{{"\u2581", -1.0F}};
    for (char c = 0x21; c < 0x7F; ++c) pieces.push_back({std::string(1, c), -1.0F});
    return tokenizerFrom(modelBytes(pieces));
}

}  // namespace aurivox::testing
