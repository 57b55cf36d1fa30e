/*
 * Prepares text for rank-ordered merging: mapBytes turns raw bytes into one-character symbols
 * through a fixed table, the form merge takes, and merge joins neighbours using the ranks held by
 * the object.
 */
#include "aurivox/tts/chatterbox/ByteLevelBpe.h"

#include "aurivox/tts/chatterbox/detail/ChatterboxBpe.h"
#include "platform/foundation/Text.h"

namespace aurivox {

const std::array<std::string, 256>& ByteLevelBpe::bytesToUnicode() {
    // Built on first use; C++ guarantees that concurrent first callers wait for one finished
    // table.
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> built;
        char32_t next = 0x100;
        for (int byte = 0; byte < 256; ++byte) {
            // The gaps are 0-32, 127-160 and 173, so byte 127 takes U+0121 and byte 173 takes
            // U+0143.
            const bool printable = (byte >= 33 && byte <= 126) || (byte >= 161 && byte <= 172) || byte >= 174;
            platform::foundation::Text::appendScalar(built[static_cast<std::size_t>(byte)],
                                                     printable ? static_cast<char32_t>(byte) : next++);
        }
        return built;
    }();
    return table;
}

std::vector<std::string> ByteLevelBpe::mapBytes(std::string_view piece) {
    const auto& byteChars = bytesToUnicode();
    std::vector<std::string> symbols;
    symbols.reserve(piece.size());
    // The cast keeps bytes from 128 up from becoming negative indices where char is signed.
    for (const char byte : piece) symbols.push_back(byteChars[static_cast<unsigned char>(byte)]);
    return symbols;
}

std::vector<std::string> ByteLevelBpe::merge(std::vector<std::string> symbols) const {
    detail::ChatterboxBpe::merge(symbols, ranks_);
    return symbols;
}

}  // namespace aurivox
