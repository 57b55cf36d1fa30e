#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinErhua.h"

namespace aurivox {

void MandarinErhua::merge(std::vector<MandarinPinyinNormalizer::Syllable>& syllables) {
    if (syllables.size() < 2) return;
    // Whether or not a pair merges, the next pair to look at is the one ending at the earlier
    // syllable, so one step back per pair.
    for (size_t later = syllables.size() - 1; later >= 1; --later) {
        auto& earlier = syllables[later - 1];
        if (syllables[later].base == "er" && !earlier.base.empty() && earlier.base != "er") {
            earlier.erhua = true;
            syllables.erase(syllables.begin() + static_cast<std::ptrdiff_t>(later));
        }
    }
}

}  // namespace aurivox
