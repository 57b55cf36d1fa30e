#pragma once

#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinNormalizer.h"

namespace aurivox {

// The tone changes of running speech over one run of syllables: 不 (bu4) before a fourth
// tone becomes bu2; 一 (yi1) becomes yi4 before tones 1-3 and yi2 before tone 4; in a run of
// third tones every syllable but the last becomes tone 2. Stateless.
class MandarinToneSandhi {
public:
    MandarinToneSandhi() = delete;

    // Lists of fewer than two syllables are left alone. The 不/一 changes look at the next
    // syllable's tone as it was before them; the third-tone runs are found after them.
    static void apply(std::vector<MandarinPinyinNormalizer::Syllable>& syllables);
};

}  // namespace aurivox
