// The vocabulary rescorer's search for the terms a transcript word resembles, on its own or
// together with the words after it: by scanning every term, or through the BK-tree.
#include <algorithm>
#include <climits>
#include <cmath>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using platform::foundation::Text;
using CandidateMatch = VocabularyRescorer::CandidateMatch;

// A split term's similarity: the plain one, scaled down by how far the two lengths differ.
float compoundSimilarity(std::string_view joined, std::string_view term) {
    const auto joinedLength = static_cast<float>(Text::characterCount(joined));
    const auto termLength = static_cast<float>(Text::characterCount(term));
    const float shorter = std::min(joinedLength, termLength);
    const float longer = std::max(joinedLength, termLength);
    const float scale = longer > 0 ? std::sqrt(shorter / longer) : 1.0f;
    return VocabularyRescorer::stringSimilarity(joined, term) * scale;
}

// The joined forms of the word and the words after it: c2 and c3 without separators,
// phrase(i) with the first i following words after single spaces.
struct Spans {
    std::string word;
    std::vector<std::string> adjacent;  // at most three

    bool hasC2() const { return !adjacent.empty() && !adjacent[0].empty(); }
    std::string c2() const { return word + adjacent[0]; }
    bool hasC3() const {
        return adjacent.size() >= 2 && !adjacent[0].empty() && !adjacent[1].empty() &&
               Text::characterCount(c3()) >= 6;
    }
    std::string c3() const { return word + adjacent[0] + adjacent[1]; }
    std::string phrase(std::size_t words) const {
        std::string text = word;
        for (std::size_t i = 0; i < words; ++i) text += " " + adjacent[i];
        return text;
    }
};

Spans spansOf(std::string_view word, const std::vector<std::string>& adjacent) {
    Spans spans{std::string(word), {}};
    spans.adjacent.assign(adjacent.begin(), adjacent.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                                   adjacent.size(), 3)));
    return spans;
}

void keep(std::vector<CandidateMatch>& kept, const CustomVocabularyTerm& term, float similarity, int span,
          float minSimilarity) {
    if (similarity >= term.minSimilarity.value_or(minSimilarity)) kept.push_back({term, similarity, span});
}

}  // namespace

std::vector<VocabularyRescorer::CandidateMatch> VocabularyRescorer::findCandidateTermsForWord(
    std::string_view normalizedWord, const std::vector<std::string>& adjacentNormalized, float minSimilarity,
    std::optional<float> searchFloor) const {
    if (normalizedWord.empty()) return {};
    std::vector<CandidateMatch> candidates =
        useBKTree && bkTree ? treeCandidates(*bkTree, normalizedWord, adjacentNormalized, minSimilarity, searchFloor)
                            : linearCandidates(normalizedWord, adjacentNormalized, minSimilarity);
    std::stable_sort(candidates.begin(), candidates.end(), [](const CandidateMatch& a, const CandidateMatch& b) {
        if (a.similarity != b.similarity) return a.similarity > b.similarity;
        return a.spanLength > b.spanLength;
    });
    return candidates;
}

std::vector<VocabularyRescorer::CandidateMatch> VocabularyRescorer::linearCandidates(
    std::string_view word, const std::vector<std::string>& adjacent, float minSimilarity) const {
    const Spans spans = spansOf(word, adjacent);
    std::vector<CandidateMatch> kept;
    for (const CustomVocabularyTerm& term : vocabulary.terms) {
        const std::string text = normalizeForSimilarity(term.text);
        if (text.empty()) continue;
        if (text.find(' ') == std::string::npos) {
            // A one-word term: the word alone, or the word run together with the next ones.
            keep(kept, term, stringSimilarity(spans.word, text), 1, minSimilarity);
            if (spans.hasC2()) keep(kept, term, compoundSimilarity(spans.c2(), text), 2, minSimilarity);
            if (spans.hasC3()) keep(kept, term, compoundSimilarity(spans.c3(), text), 3, minSimilarity);
        } else {
            // A multi-word term: phrases of two to four words.
            for (std::size_t i = 1; i <= spans.adjacent.size(); ++i)
                keep(kept, term, stringSimilarity(spans.phrase(i), text), static_cast<int>(i) + 1, minSimilarity);
        }
    }
    return kept;
}

std::vector<VocabularyRescorer::CandidateMatch> VocabularyRescorer::treeCandidates(
    const BKTree& tree, std::string_view word, const std::vector<std::string>& adjacent, float minSimilarity,
    std::optional<float> searchFloor) const {
    const Spans spans = spansOf(word, adjacent);
    const float tolerance = 1.0f - std::min(minSimilarity, searchFloor.value_or(minSimilarity));
    // The integer part of tolerance × max(L, 3), capped. A radius that is not a finite number
    // (a vocabulary threshold that is not one) searches for exact matches only.
    const auto radius = [&](std::string_view query, int cap) {
        const float reach = tolerance * static_cast<float>(std::max<std::size_t>(Text::characterCount(query), 3));
        if (!std::isfinite(reach)) return 0;
        if (reach >= static_cast<float>(cap)) return cap;
        return static_cast<int>(std::max(reach, static_cast<float>(INT_MIN)));
    };
    std::vector<CandidateMatch> kept;
    const auto searchPlain = [&](const std::string& query, int span, int cap) {
        for (const BKTree::SearchResult& found : tree.search(query, radius(query, cap)))
            keep(kept, found.term, stringSimilarity(query, found.normalizedText), span, minSimilarity);
    };
    const auto searchCompound = [&](const std::string& query, int span) {
        for (const BKTree::SearchResult& found : tree.search(query, radius(query, bkTreeMaxDistance)))
            keep(kept, found.term, compoundSimilarity(query, found.normalizedText), span, minSimilarity);
    };
    searchPlain(spans.word, 1, bkTreeMaxDistance);
    if (spans.hasC2()) searchCompound(spans.c2(), 2);
    if (spans.hasC3()) searchCompound(spans.c3(), 3);
    for (std::size_t i = 2; i <= spans.adjacent.size() + 1; ++i)
        searchPlain(spans.phrase(i - 1), static_cast<int>(i), bkTreeMaxDistance + 1);
    return kept;
}

}  // namespace aurivox
