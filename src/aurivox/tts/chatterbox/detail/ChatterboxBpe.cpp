#include "aurivox/tts/chatterbox/detail/ChatterboxBpe.h"

#include <optional>

namespace aurivox::detail::ChatterboxBpe {

void merge(std::vector<std::string>& symbols, const std::unordered_map<std::string, std::int64_t>& ranks) {
    std::string key;
    while (symbols.size() >= 2) {
        std::optional<std::size_t> best;
        std::int64_t bestRank = 0;
        for (std::size_t i = 0; i + 1 < symbols.size(); ++i) {
            key.assign(symbols[i]);
            key += ' ';
            key += symbols[i + 1];
            const auto found = ranks.find(key);
            if (found == ranks.end()) continue;
            if (!best || found->second < bestRank) {  // the leftmost of equal ranks stays
                best = i;
                bestRank = found->second;
            }
        }
        if (!best) break;
        symbols[*best] += symbols[*best + 1];
        symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(*best) + 1);
    }
}

}  // namespace aurivox::detail::ChatterboxBpe
