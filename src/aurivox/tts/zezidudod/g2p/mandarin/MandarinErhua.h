#pragma once

#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinNormalizer.h"

namespace aurivox {

// Folds an "er" syllable into the syllable before it (花儿 hua er -> huar), whatever the er
// syllable's tone. Stateless.
class MandarinErhua {
public:
    MandarinErhua() = delete;

    // Walks the adjacent pairs from the end towards the start: a syllable whose base is "er"
    // after one whose base is neither empty nor "er" is removed and the earlier one gets the
    // erhua flag. Lists of fewer than two syllables are left alone.
    static void merge(std::vector<MandarinPinyinNormalizer::Syllable>& syllables);
};

}  // namespace aurivox
