#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseMecabDictionary.h"

namespace aurivox {

// Splits Japanese text into words as a MeCab analyser does: a lattice of every lexicon match
// and every proposed unknown word over the text's UTF-8 bytes, the cheapest path through it
// (word costs plus connection costs, in 64 bits) read back. Stateless between calls (each
// thread reuses its own working arrays); any number of threads may call it.
class JapaneseTokenizer {
public:
    struct Word {
        std::string surface;
        std::string pron;  // empty for an unknown word or a "*" field
        std::string kana;  // likewise
        std::int64_t charType = 0;  // the category of the word's first character
        bool isUnknown = false;
        bool operator==(const Word&) const = default;
    };

    // A word as tokenize finds it, before its fields are decoded: the surface a slice of the
    // text, the readings the dictionary's bytes (JapaneseMecabDictionary::FeatureBytes), any of
    // them possibly invalid UTF-8, which Word's fields have replaced.
    struct WordBytes {
        std::string_view surface;
        std::string_view pron;
        std::string_view kana;
        std::int64_t charType = 0;
        bool isUnknown = false;
    };

    explicit JapaneseTokenizer(JapaneseMecabDictionary dictionary);

    // The words in text order; empty when no path covers the text.
    std::vector<Word> tokenize(std::string_view text) const;
    // The same words as views of the text and the dictionary, valid while both are, for
    // callers that read only some of the fields.
    std::vector<WordBytes> wordBytes(std::string_view text) const;

    const JapaneseMecabDictionary& dictionary() const { return dictionary_; }

private:
    JapaneseMecabDictionary dictionary_;
    // Each category's unknown-word entries, by category index, read once; the last slot holds
    // "DEFAULT", which serves the indices past the category names.
    std::vector<std::vector<JapaneseMecabDictionary::Entry>> unknownEntries_;
};

}  // namespace aurivox
