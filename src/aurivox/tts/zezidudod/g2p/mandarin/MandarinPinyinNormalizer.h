#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace aurivox {

// Brings the two written forms of a pinyin syllable, tone-marked (hǎo) and digit (hao3), to
// one form: the toneless letters with ü written v, and the tone as a number. Pure functions
// over a table built once; safe on any thread.
class MandarinPinyinNormalizer {
public:
    struct Syllable {
        std::string base;  // toneless letters, ü written v
        int tone = 5;      // 1 to 4, 5 for the neutral tone
        bool erhua = false;
        bool operator==(const Syllable&) const = default;
    };

    MandarinPinyinNormalizer() = delete;

    // Tone marks become plain letters and the tone; the later of two marks wins. Letters are
    // compared as whole characters under canonical equivalence (a vowel followed by a combining
    // mark is the precomposed letter). No case folding: upper-case marked letters stay as they
    // are. Never fails; erhua is always false.
    static Syllable normalize(std::string_view syllable);

    // Letters followed by one tone digit 1 to 5, upper or lower case, ü accepted (written v).
    // Nothing when the text is not of that form (no digit, a digit outside 1-5, no letters,
    // a tone-marked letter or any other character); erhua is always false.
    static std::optional<Syllable> parseDigitForm(std::string_view text);
};

}  // namespace aurivox
