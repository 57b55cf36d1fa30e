/*
 * Converts between raw bytes and padded base64 by moving groups of 24 bits: three bytes on one
 * side, four characters of six bits on the other. Encoding and decoding share one alphabet, where
 * a character's position is its value. The lenient decoder just filters its input and hands the
 * rest to the strict one.
 */
#include "platform/foundation/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform::foundation {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for characters outside the alphabet, which includes '='.
int valueOf(char c) {
    const auto at = alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // A group of n bytes fills n + 1 characters and the rest is '='. The single byte "M"
        // (0x4D) makes the group 0x4D0000, whose top values 19 and 16 give "TQ==".
        for (size_t k = 0; k < 4; ++k)
            out.push_back(k <= n ? alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=');
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        size_t padding = 0;
        std::uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding is accepted just as the third or fourth character of the last group. It
            // shifts in zero bits, so the real bytes keep their places at the top of the group.
            if (c == '=' && last && k >= 2) {
                ++padding;
                group <<= 6;
                continue;
            }
            const int value = valueOf(c);
            // A character after '=' is refused too, so "TQ=A" gives no value.
            if (value < 0 || padding > 0) return std::nullopt;
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        const std::array<char, 3> bytes{static_cast<char>(group >> 16), static_cast<char>(group >> 8),
                                        static_cast<char>(group)};
        // Each '=' drops one byte from the end: "TQ==" yields one byte, "M".
        out.append(bytes.data(), 3 - padding);
    }
    return out;
}

std::optional<std::string> base64DecodeIgnoringUnknown(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (valueOf(c) >= 0 || c == '=') kept.push_back(c);
    // Length and padding are judged after the filtering, so line breaks don't count towards the
    // multiple of four.
    return base64Decode(kept);
}

}  // namespace platform::foundation
