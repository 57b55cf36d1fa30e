#include "aurivox/tts/chatterbox/ByteLevelBpe.h"

#include <optional>

#include "platform/foundation/Text.h"

namespace aurivox {

const std::array<std::string, 256>& ByteLevelBpe::bytesToUnicode() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> built;
        char32_t next = 0x100;
        for (int byte = 0; byte < 256; ++byte) {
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
    for (const char byte : piece) symbols.push_back(byteChars[static_cast<unsigned char>(byte)]);
    return symbols;
}

std::vector<std::string> ByteLevelBpe::merge(std::vector<std::string> symbols) const {
    std::string key;
    while (symbols.size() >= 2) {
        std::optional<std::size_t> best;
        std::int64_t bestRank = 0;
        for (std::size_t i = 0; i + 1 < symbols.size(); ++i) {
            key.assign(symbols[i]);
            key += ' ';
            key += symbols[i + 1];
            const auto found = ranks_.find(key);
            if (found == ranks_.end()) continue;
            if (!best || found->second < bestRank) {  // the leftmost of equal ranks stays
                best = i;
                bestRank = found->second;
            }
        }
        if (!best) break;
        symbols[*best] += symbols[*best + 1];
        symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(*best) + 1);
    }
    return symbols;
}

}  // namespace aurivox
