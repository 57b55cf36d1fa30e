/*
 * Makes, reads and writes 16-byte identifiers. parse() and string() share one layout, two
 * hexadecimal digits per byte with hyphens at fixed places, so text from string() parses back to
 * an equal value.
 */
#include "platform/foundation/Uuid.h"

#include <random>

namespace platform::foundation {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isHyphenPosition(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

Uuid Uuid::random() {
    thread_local std::random_device device;
    Uuid id;
    for (size_t i = 0; i < 16; i += 4) {
        const std::uint32_t word = device();
        // Each 32-bit word fills four bytes, lowest first.
        for (size_t j = 0; j < 4; ++j) id.bytes_[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    // The high four bits become the version, 4: 0xAB turns into 0x4B. Below, the top two bits
    // become the variant, 10: 0xFF turns into 0xBF.
    id.bytes_[6] = static_cast<std::uint8_t>((id.bytes_[6] & 0x0F) | 0x40);
    id.bytes_[8] = static_cast<std::uint8_t>((id.bytes_[8] & 0x3F) | 0x80);
    return id;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Uuid id;
    size_t byte = 0;
    for (size_t i = 0; i < 36;) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        // In range, because `i` is at most 34 here. A misplaced hyphen gives -1 and is rejected.
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0 || isHyphenPosition(i + 1)) return std::nullopt;
        id.bytes_[byte++] = static_cast<std::uint8_t>(high << 4 | low);
        i += 2;
    }
    return id;
}

std::string Uuid::string() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < 16; ++i) {
        // Hyphens precede bytes 4, 6, 8 and 10, which are text positions 8, 13, 18 and 23.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(digits[bytes_[i] >> 4]);
        out.push_back(digits[bytes_[i] & 0x0F]);
    }
    return out;
}

}  // namespace platform::foundation
