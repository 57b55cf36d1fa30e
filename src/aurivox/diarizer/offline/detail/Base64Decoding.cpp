/*
 * Filters the text, checks its grouping, then shifts six bits per symbol into an accumulator and
 * emits a byte once eight are ready.
 */
#include "aurivox/diarizer/offline/detail/Base64Decoding.h"

namespace aurivox::detail {
namespace {

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<std::string> decodeBase64IgnoringUnknown(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        if (sextet(c) >= 0 || c == '=') kept.push_back(c);
    }
    // Text with nothing left passes and decodes to an empty string, not to nullopt.
    if (kept.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < kept.size() && kept[kept.size() - 1 - padding] == '=') ++padding;
    if (padding > 2) return std::nullopt;
    const std::size_t symbols = kept.size() - padding;
    std::string bytes;
    bytes.reserve(kept.size() / 4 * 3);
    unsigned buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < symbols; ++i) {
        const int value = sextet(kept[i]);
        if (value < 0) return std::nullopt;  // "=" before the end
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        // "TWE=" has three symbols, 19, 22 and 4: the second completes "M", the third "a", and the
        // last two bits are dropped.
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xff));
        }
    }
    return bytes;
}

}  // namespace aurivox::detail
