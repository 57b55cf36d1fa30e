#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyTerm.h"

namespace aurivox {

// The custom-vocabulary bias of the multilingual recognizer's greedy decoding: the terms'
// spellings as vocabulary pieces (lower case, composed, "▁" before each word unless the term
// starts with a CJK, kana or hangul character), and the end of the emitted text matched
// against them. The candidates are the pieces that begin a term (at least two characters after
// "▁") and those that continue a term whose beginning the emitted text ends with, each with
// the term's boost: its weight up to 6.0, else the default. Surfaces shorter than three
// characters (two with CJK, kana or hangul), whitespace not counted, and terms of weight 0 or
// less are left out. The tables never change; copies share them and keep a match state of
// their own. Not synchronised: its recognizer serialises every call.
class NemotronVocabularyBias {
public:
    struct Candidate {
        std::int64_t tokenId = 0;
        float boost = 0;
        bool operator==(const Candidate&) const = default;
    };

    // None when no term has a usable surface. `pieces`: token id to vocabulary piece; pieces
    // in angle brackets (tags, control pieces) are never candidates.
    static std::optional<NemotronVocabularyBias> make(const std::vector<CustomVocabularyTerm>& terms,
                                                      const std::map<std::int64_t, std::string>& pieces,
                                                      float defaultBoost);

    // One emitted token: its piece joins the tail (an id without a piece changes nothing).
    void observe(std::int64_t tokenId);
    // Forgets the match in progress (the emitted tail and the candidates computed from it);
    // the terms stay.
    void resetMatchState();
    // In ascending token order; computed once per change of the tail.
    const std::vector<Candidate>& candidates();

    const std::u32string& tail() const { return tail_; }

    static bool isCjkKanaOrHangul(char32_t scalar);
    // The text as pieces spell it: lower case, composition form C, "▁" before every word.
    static std::u32string pieceForm(const std::string& text);

private:
    friend struct StreamingNemotronMultilingualAsrManagerProbe;  // a bias without terms

    struct Entry {
        std::u32string pieceForm;
        float boost = 0;
    };
    struct TrieNode {
        std::map<char32_t, std::size_t> children;  // index into the node list
        std::vector<std::size_t> entryIndices;
    };
    struct Tables {
        std::vector<Entry> entries;
        std::vector<TrieNode> trie;  // the root first
        std::map<std::int64_t, float> freshStartCandidates;
        std::unordered_map<std::u32string, std::vector<std::int64_t>> idsByPiece;
        std::unordered_map<std::int64_t, std::u32string> pieceById;
        std::size_t tailCap = 0;
    };

    NemotronVocabularyBias();
    static std::vector<std::string> usableSurfaces(const CustomVocabularyTerm& term, float defaultBoost);
    static float boostOf(const CustomVocabularyTerm& term, float defaultBoost);
    static void accumulate(const Entry& entry, std::size_t offset,
                           const std::unordered_map<std::u32string, std::vector<std::int64_t>>& idsByPiece,
                           std::map<std::int64_t, float>& into);

    std::shared_ptr<const Tables> tables_;
    std::u32string tail_;
    std::optional<std::vector<Candidate>> cached_;
};

}  // namespace aurivox
