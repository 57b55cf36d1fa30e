#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinNormalizer.h"

namespace aurivox::detail {

// The tone of 一 (yi1) before a syllable of the given tone: 4 before tones 1-3, 2 before
// tone 4, unchanged (nothing) before the neutral or any other tone.
inline std::optional<int> yiToneBefore(int nextTone) {
    if (nextTone >= 1 && nextTone <= 3) return 4;
    if (nextTone == 4) return 2;
    return std::nullopt;
}

// In every maximal run of two or more tone-3 syllables within [first, end), all but the last
// become tone 2.
inline void applyThirdToneRuns(std::vector<MandarinPinyinNormalizer::Syllable>& syllables, size_t first,
                               size_t end) {
    size_t index = first;
    while (index < end) {
        if (syllables[index].tone != 3) {
            ++index;
            continue;
        }
        size_t runEnd = index;
        while (runEnd < end && syllables[runEnd].tone == 3) ++runEnd;
        for (size_t member = index; member + 1 < runEnd; ++member) syllables[member].tone = 2;
        index = runEnd;
    }
}

}  // namespace aurivox::detail
