#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "RescorerTestSupport.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"

using namespace aurivox;
using aurivox::testing::textRescorer;

namespace {

CustomVocabularyTerm term(const std::string& text, std::optional<float> minSimilarity = std::nullopt) {
    return CustomVocabularyTerm(text, std::nullopt, std::nullopt, std::nullopt, std::nullopt, minSimilarity);
}

// (term text, similarity, span) of every candidate, in order.
using Found = std::vector<std::tuple<std::string, float, int>>;

Found candidates(const VocabularyRescorer& rescorer, const std::string& word, const std::vector<std::string>& adjacent,
                 float minSimilarity, std::optional<float> floor = std::nullopt) {
    Found found;
    for (const auto& match : rescorer.findCandidateTermsForWord(word, adjacent, minSimilarity, floor))
        found.emplace_back(match.term.text, match.similarity, match.spanLength);
    return found;
}

// Both modes over the same vocabulary.
struct Modes {
    VocabularyRescorer linear;
    VocabularyRescorer tree;
    explicit Modes(const std::vector<CustomVocabularyTerm>& terms)
        : linear(textRescorer(terms)), tree(textRescorer(terms, true)) {}
};

TEST(CandidateTerms, AnEmptyWordHasNone) {
    const Modes modes({term("kubernetes"), term("a")});
    for (const auto* rescorer : {&modes.linear, &modes.tree})
        EXPECT_TRUE(candidates(*rescorer, "", {"kubernetes"}, 0.0f).empty());
}

TEST(CandidateTerms, JoinsATermTheRecognizerSplit) {
    const Modes modes({term("kubernetes")});
    EXPECT_EQ(candidates(modes.linear, "kuber", {"netes"}, 0.8f), (Found{{"kubernetes", 1.0f, 2}}));
    // c2 = "kubern" scaled by sqrt(6/10) is below the bar; with two following words c3 is whole.
    EXPECT_EQ(candidates(modes.linear, "ku", {"bern", "etes"}, 0.8f), (Found{{"kubernetes", 1.0f, 3}}));
    // The tree also holds the term up against the phrases, whatever its word count.
    EXPECT_EQ(candidates(modes.tree, "kuber", {"netes"}, 0.8f),
              (Found{{"kubernetes", 1.0f, 2}, {"kubernetes", 1.0f - 1.0f / 11.0f, 2}}));
    EXPECT_EQ(candidates(modes.tree, "ku", {"bern", "etes"}, 0.8f),
              (Found{{"kubernetes", 1.0f, 3}, {"kubernetes", 1.0f - 2.0f / 12.0f, 3}}));
}

TEST(CandidateTerms, JoinsThreeWordsOnlyFromSixCharacters) {
    const Modes modes({term("abc"), term("abcdef")});
    const float twoOfThree = (1.0f - 1.0f / 3.0f) * std::sqrt(2.0f / 3.0f);
    // c3 "abc" would equal the first term, but it is too short to be compared; the tree still
    // finds the term through the phrase "a b c".
    EXPECT_EQ(candidates(modes.linear, "a", {"b", "c"}, 0.5f), (Found{{"abc", twoOfThree, 2}}));
    EXPECT_EQ(candidates(modes.tree, "a", {"b", "c"}, 0.5f),
              (Found{{"abc", 1.0f - 2.0f / 5.0f, 3}, {"abc", twoOfThree, 2}}));
    for (const auto* rescorer : {&modes.linear, &modes.tree}) {
        EXPECT_EQ(candidates(*rescorer, "ab", {"cd", "ef"}, 0.9f), (Found{{"abcdef", 1.0f, 3}}));
        // Empty following words join nothing.
        EXPECT_EQ(candidates(*rescorer, "abc", {"", "def"}, 0.99f), (Found{{"abc", 1.0f, 1}}));
    }
}

TEST(CandidateTerms, ATermsOwnThresholdWins) {
    const Modes modes({term("cluster", 0.9f), term("clustar")});
    for (const auto* rescorer : {&modes.linear, &modes.tree}) {
        EXPECT_EQ(candidates(*rescorer, "clustor", {}, 0.5f), (Found{{"clustar", 1.0f - 1.0f / 7.0f, 1}}));
        EXPECT_EQ(candidates(*rescorer, "cluster", {}, 0.95f), (Found{{"cluster", 1.0f, 1}}));
    }
}

TEST(CandidateTerms, ComparesMultiWordTermsWithPhrasesOnly) {
    const VocabularyRescorer linear = textRescorer({term("New York City")});
    EXPECT_EQ(candidates(linear, "new", {"york", "city"}, 0.5f),
              (Found{{"New York City", 1.0f, 3}, {"New York City", 1.0f - 5.0f / 13.0f, 2}}));
    // A fourth following word is never read; a single word is never compared.
    EXPECT_EQ(candidates(linear, "newyorkcity", {}, 0.1f), Found{});
    EXPECT_EQ(candidates(linear, "new", {"york", "city", "hall", "tower"}, 0.5f),
              (Found{{"New York City", 1.0f, 3},
                     {"New York City", 1.0f - 5.0f / 18.0f, 4},
                     {"New York City", 1.0f - 5.0f / 13.0f, 2}}));
    // In tree mode the word count plays no part: the run-together word finds the term.
    const VocabularyRescorer tree = textRescorer({term("New York")}, true);
    EXPECT_EQ(candidates(tree, "newyork", {}, 0.5f), (Found{{"New York", 1.0f - 1.0f / 8.0f, 1}}));
    EXPECT_EQ(candidates(textRescorer({term("New York")}), "newyork", {}, 0.5f), Found{});
}

TEST(CandidateTerms, OrdersBySimilarityThenByTheLongerSpan) {
    const Modes modes({term("kubernetes"), term("kubernetesabcdefghiX"), term("kubernetez")});
    for (const auto* rescorer : {&modes.linear, &modes.tree}) {
        const Found found = candidates(*rescorer, "kubernetex", {"abcde", "fghij"}, 0.85f);
        // Three at 0.9: the joined span of three words first, then the two single words.
        ASSERT_EQ(found.size(), 3u);
        EXPECT_EQ(found[0], (std::tuple<std::string, float, int>{"kubernetesabcdefghiX", 0.9f, 3}));
        for (std::size_t i = 1; i < 3; ++i) {
            EXPECT_FLOAT_EQ(std::get<1>(found[i]), 0.9f);
            EXPECT_EQ(std::get<2>(found[i]), 1);
        }
    }
    // Equal in both, the candidates keep the order they were found in: the vocabulary's.
    const Found linear = candidates(modes.linear, "kubernetex", {"abcde", "fghij"}, 0.85f);
    EXPECT_EQ(std::get<0>(linear[1]), "kubernetes");
    EXPECT_EQ(std::get<0>(linear[2]), "kubernetez");
}

TEST(CandidateTerms, TreeModeComparesTheLowerCasedTextWithItsPunctuation) {
    const Modes modes({term("Node.js")});
    EXPECT_EQ(candidates(modes.linear, "nodejs", {}, 0.5f), (Found{{"Node.js", 1.0f, 1}}));
    EXPECT_EQ(candidates(modes.tree, "nodejs", {}, 0.5f), (Found{{"Node.js", 1.0f - 1.0f / 7.0f, 1}}));
}

TEST(CandidateTerms, TreeRadiiAreCappedAndWidenedByTheFloor) {
    // 20 characters, 4 edits apart: similarity 0.8, but the radius stops at 3.
    const Modes far({term("abcdefghijklmnopqrst")});
    EXPECT_EQ(candidates(far.linear, "abcdefghijklmnopwxyz", {}, 0.5f), (Found{{"abcdefghijklmnopqrst", 0.8f, 1}}));
    EXPECT_TRUE(candidates(far.tree, "abcdefghijklmnopwxyz", {}, 0.5f).empty());
    // Phrases may go one further: 4 edits are found, 5 are not.
    const Modes phrase({term("abcdefghij klmnopqrst")});
    EXPECT_EQ(candidates(phrase.tree, "abcdefghij", {"klmnopwxyz"}, 0.5f),
              (Found{{"abcdefghij klmnopqrst", 1.0f - 4.0f / 21.0f, 2}}));
    EXPECT_TRUE(candidates(phrase.tree, "abcdefghij", {"klmnovwxyz"}, 0.5f).empty());
    // A term with a lower bar of its own is reached only through the floor (the tolerance 0.1
    // of 0.9 gives the radius 1).
    const Modes loose({term("kubernetax", 0.6f)});
    EXPECT_EQ(candidates(loose.linear, "kubernetes", {}, 0.9f), (Found{{"kubernetax", 0.8f, 1}}));
    EXPECT_TRUE(candidates(loose.tree, "kubernetes", {}, 0.9f).empty());
    EXPECT_EQ(candidates(loose.tree, "kubernetes", {}, 0.9f, 0.5f), (Found{{"kubernetax", 0.8f, 1}}));
}

TEST(CandidateTerms, ARadiusThatIsNoNumberSearchesExactMatchesOnly) {
    const Modes modes({term("kubernetes", 0.5f), term("kubernetez", 0.5f)});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(candidates(modes.tree, "kubernetes", {}, nan), (Found{{"kubernetes", 1.0f, 1}}));
    EXPECT_EQ(candidates(modes.linear, "kubernetes", {}, nan),
              (Found{{"kubernetes", 1.0f, 1}, {"kubernetez", 0.9f, 1}}));
    // An enormous tolerance stops at the cap.
    EXPECT_EQ(candidates(modes.tree, "kubernetes", {}, -1e30f).size(), 2u);
}

}  // namespace
