#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinToneSandhi.h"

#include "aurivox/tts/zezidudod/g2p/mandarin/detail/MandarinToneRules.h"

namespace aurivox {

void MandarinToneSandhi::apply(std::vector<MandarinPinyinNormalizer::Syllable>& syllables) {
    if (syllables.size() < 2) return;
    // Each step changes only the syllable it stands on, so the next syllable still has the
    // tone it had before this pass.
    for (size_t index = 0; index + 1 < syllables.size(); ++index) {
        auto& syllable = syllables[index];
        const int nextTone = syllables[index + 1].tone;
        if (syllable.base == "bu" && syllable.tone == 4 && nextTone == 4) {
            syllable.tone = 2;
        } else if (syllable.base == "yi" && syllable.tone == 1) {
            if (const auto tone = detail::yiToneBefore(nextTone)) syllable.tone = *tone;
        }
    }
    detail::applyThirdToneRuns(syllables, 0, syllables.size());
}

}  // namespace aurivox
