#pragma once

#include <string>
#include <utility>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinNormalizer.h"

namespace aurivox {

// The tone sandhi with word boundaries and part-of-speech tags: 不 keeps tone 4 in the
// A-not-A question (是不是), 一 as a one-syllable numeral (tag "m") keeps tone 1, and third
// tones change within each word first, then across word boundaries. Stateless.
class MandarinToneSandhiPOS {
public:
    MandarinToneSandhiPOS() = delete;

    // words: half-open syllable index ranges [first, second), one per word; tags one per word.
    // Indices beyond the list are ignored and a range whose end is not after its start covers
    // nothing. Lists of fewer than two syllables are left alone. Throws std::invalid_argument,
    // leaving the list unchanged, when the tags do not match the words one to one or when
    // two or more syllables come with no word.
    static void apply(std::vector<MandarinPinyinNormalizer::Syllable>& syllables,
                      const std::vector<std::pair<size_t, size_t>>& words, const std::vector<std::string>& tags);

private:
    static void applyBuYiSandhi(std::vector<MandarinPinyinNormalizer::Syllable>& syllables,
                                const std::vector<std::pair<size_t, size_t>>& words,
                                const std::vector<std::string>& tags);
    static void applyThirdToneSandhi(std::vector<MandarinPinyinNormalizer::Syllable>& syllables,
                                     const std::vector<std::pair<size_t, size_t>>& words);
};

}  // namespace aurivox
