#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace aurivox {

// One Spanish word to Kokoro phonemes: letters to phone segments, syllables, stress marks,
// falling-diphthong tokens, and the allophones that depend on the phone before. Pure functions
// over constant tables: any thread.
struct SpanishWordPhonology {
    enum class Stress { primary, secondary, none };
    enum class SegmentKind { consonant, vowel, glide };

    struct Segment {
        std::string phone;  // empty for an inner silent h
        SegmentKind kind = SegmentKind::consonant;
        bool accented = false;
    };

    struct Syllable {
        std::vector<std::size_t> onset;
        std::vector<std::size_t> nucleus;
        std::vector<std::size_t> coda;
    };

    // The word's phonemes with the stress marks its stress calls for; possibly empty.
    static std::string phonemizeWord(std::string_view word, Stress stress);

    // Phones changed by their neighbours: the previous phone (absent at the start or after a
    // pause) softens a leading b, d or g; with firstPhoneOnly only the first phone may change.
    static std::string applyAllophones(std::string_view phonemes, std::optional<char32_t> previous, bool firstPhoneOnly);

    // Letters outside the Spanish alphabet lose their diacritics, or vanish when that does
    // not leave Spanish letters.
    static std::u32string foldForeign(std::u32string_view word);
    static char32_t stripAccent(char32_t letter);
    static std::vector<Segment> segment(std::u32string_view letters);
    // Gives no syllables for a word without vowels or glides; may turn glides into vowels.
    static std::vector<Syllable> syllabify(std::vector<Segment>& segments);
    static std::size_t stressedSyllable(std::u32string_view word, const std::vector<Segment>& segments,
                                        const std::vector<Syllable>& syllables);
    // The glide prefix and the vowel part of a syllable's nucleus.
    static std::pair<std::string, std::string> nucleus(const Syllable& syllable, const std::vector<Segment>& segments);

    static bool isVowelLetter(char32_t letter);
};

}  // namespace aurivox
