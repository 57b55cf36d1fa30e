/*
 * Rewrites syllable tones in place, using word ranges and tags to decide where a change applies.
 * After checking its input, apply runs the 不/一 pass over neighbouring syllables, whatever words
 * they are in, and then the third-tone pass, which goes word by word and then over the joins. Both
 * passes read word ranges through clipped, so a range that reaches past the list cannot index
 * outside it.
 */
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinToneSandhiPOS.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "aurivox/tts/zezidudod/g2p/mandarin/detail/MandarinToneRules.h"

namespace aurivox {

using Syllable = MandarinPinyinNormalizer::Syllable;
using Words = std::vector<std::pair<size_t, size_t>>;

namespace {

// The part of a word's range that lies inside the list; empty for a range that ends before
// it starts.
std::pair<size_t, size_t> clipped(const std::pair<size_t, size_t>& word, size_t count) {
    // With 5 syllables, {3, 9} becomes {3, 5}; the reversed {4, 2} becomes the empty {2, 2}.
    const size_t end = std::min(word.second, count);
    return {std::min(word.first, end), end};
}

}  // namespace

void MandarinToneSandhiPOS::apply(std::vector<Syllable>& syllables, const Words& words,
                                  const std::vector<std::string>& tags) {
    // This comes before the checks, so a list of one syllable returns quietly even when words and
    // tags disagree.
    if (syllables.size() < 2) return;
    if (tags.size() != words.size())
        throw std::invalid_argument("MandarinToneSandhiPOS: " + std::to_string(words.size()) + " words but " +
                                    std::to_string(tags.size()) + " tags");
    if (words.empty()) throw std::invalid_argument("MandarinToneSandhiPOS: syllables without words");
    applyBuYiSandhi(syllables, words, tags);
    applyThirdToneSandhi(syllables, words);
}

void MandarinToneSandhiPOS::applyBuYiSandhi(std::vector<Syllable>& syllables, const Words& words,
                                            const std::vector<std::string>& tags) {
    // Syllables outside all words stay empty here; where ranges overlap, the later word wins.
    std::vector<std::optional<size_t>> wordOf(syllables.size());
    for (size_t word = 0; word < words.size(); ++word) {
        const auto [first, end] = clipped(words[word], syllables.size());
        for (size_t index = first; index < end; ++index) wordOf[index] = word;
    }
    const auto isNumeral = [&](size_t index) {
        if (!wordOf[index]) return false;
        // The length is taken after clipping, so a range cut down to one syllable counts as a
        // one-syllable word.
        const auto [first, end] = clipped(words[*wordOf[index]], syllables.size());
        return end - first == 1 && tags[*wordOf[index]] == "m";
    };

    // The last syllable has no successor and is never changed by this loop.
    for (size_t index = 0; index + 1 < syllables.size(); ++index) {
        auto& syllable = syllables[index];
        const auto& next = syllables[index + 1];
        if (syllable.base == "bu" && syllable.tone == 4 && next.tone == 4) {
            // A-not-A (是不是): the syllables around 不 are the same and 不 keeps its tone.
            const bool aNotA = index > 0 && syllables[index - 1].base == next.base;
            if (!aNotA) syllable.tone = 2;
        } else if (syllable.base == "yi" && syllable.tone == 1) {
            if (isNumeral(index)) continue;
            if (const auto tone = detail::yiToneBefore(next.tone)) syllable.tone = *tone;
        }
    }
}

void MandarinToneSandhiPOS::applyThirdToneSandhi(std::vector<Syllable>& syllables, const Words& words) {
    // Words go first, so grouping shows in the result: tones 3 3 | 3 become 2 3 | 3 and then 2 2 |
    // 3, but 3 | 3 3 becomes 3 | 2 3 and stays so, as the join no longer has two third tones.
    for (const auto& word : words) {
        const auto [first, end] = clipped(word, syllables.size());
        detail::applyThirdToneRuns(syllables, first, end);
    }
    for (size_t word = 0; word + 1 < words.size(); ++word) {
        const auto [earlierFirst, earlierEnd] = clipped(words[word], syllables.size());
        const auto [laterFirst, laterEnd] = clipped(words[word + 1], syllables.size());
        // An empty word has no edge syllables to compare, and the words on its two sides are not
        // joined across it.
        if (earlierFirst == earlierEnd || laterFirst == laterEnd) continue;
        auto& last = syllables[earlierEnd - 1];
        if (last.tone == 3 && syllables[laterFirst].tone == 3) last.tone = 2;
    }
}

}  // namespace aurivox
