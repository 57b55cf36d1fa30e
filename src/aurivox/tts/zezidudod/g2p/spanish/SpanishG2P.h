#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/ZeziduDodLexicon.h"
#include "aurivox/tts/zezidudod/g2p/spanish/SpanishWordPhonology.h"

namespace aurivox {

// Spanish text to the phoneme line of the Kokoro engine's Spanish voices: function words
// stressed only before a pause, lexicon words, spelled acronyms, assimilation across words.
// Pure functions over constant tables: any thread.
struct SpanishG2P {
    using Stress = SpanishWordPhonology::Stress;

    struct Token {
        std::string text;  // one word, or one punctuation character
        bool isWord = false;
    };

    enum class ItemKind { word, acronym, punctuation };

    struct Item {
        ItemKind kind = ItemKind::word;
        std::string text;  // lower-cased for words and acronyms
        Stress stress = Stress::primary;
    };

    struct Entry {
        bool isWord = false;
        std::string text;
    };

    // Words separated by one blank, punctuation attached; possibly empty. Never fails.
    static std::string phonemize(std::string_view text, const ZeziduDodLexicon& lexicon);

    // Letters make words; blanks, numbers and "_" vanish; any other character stands alone.
    static std::vector<Token> tokenize(std::string_view text);
    static bool isAcronym(std::string_view text);
    static std::string spell(std::string_view word);
    static std::string join(const std::vector<Entry>& entries);

    static std::string phonemizeWord(std::string_view word, Stress stress) {
        return SpanishWordPhonology::phonemizeWord(word, stress);
    }
};

}  // namespace aurivox
