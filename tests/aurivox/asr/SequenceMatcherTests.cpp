#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/asr/parakeet/SequenceMatcher.h"

using namespace aurivox;

namespace {

using Seq = std::vector<char>;
const auto same = [](char a, char b) { return a == b; };

struct SuffixCase {
    Seq previous;
    Seq current;
    int maxOverlap;
    std::optional<SequenceMatch> expected;
};

TEST(SequenceMatcher, SuffixPrefixMatchIsTheLongestOfAtLeastTwo) {
    const SuffixCase cases[] = {
        {{'a', 'b', 'c'}, {'b', 'c', 'd'}, 5, SequenceMatch{1, 0, 2}},
        {{'x', 'a'}, {'a', 'y'}, 5, std::nullopt},  // one element is never an overlap
        {{'a', 'b', 'c'}, {'b', 'c', 'd'}, 1, std::nullopt},
        {{'a', 'b', 'a', 'b'}, {'a', 'b', 'a', 'b', 'x'}, 8, SequenceMatch{0, 0, 4}},
        {{'a'}, {'a', 'b'}, 5, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SequenceMatcher::findSuffixPrefixMatch(c.previous, c.current, c.maxOverlap, same), c.expected);
}

TEST(SequenceMatcher, BoundedSubstringMatchStartsWithinTheBoundary) {
    const Seq previous{'p', 'q', 'r', 's', 't'};
    const Seq current{'x', 'r', 's', 'y'};
    EXPECT_EQ(SequenceMatcher::findBoundedSubstringMatch(previous, current, 4, 3, same), (SequenceMatch{2, 1, 2}));
    EXPECT_EQ(SequenceMatcher::findBoundedSubstringMatch(previous, current, 4, 1, same), std::nullopt);
    // Only the last maxSearchLength elements of previous take part.
    EXPECT_EQ(SequenceMatcher::findBoundedSubstringMatch(Seq{'r', 's', 'a', 'b', 'c'}, current, 3, 3, same),
              std::nullopt);
    EXPECT_EQ(SequenceMatcher::findBoundedSubstringMatch(Seq{'r'}, current, 4, 3, same), std::nullopt);
    EXPECT_EQ(SequenceMatcher::findSuffixPrefixMatch(Seq{'r'}, current, 4, same), std::nullopt);
}

TEST(SequenceMatcher, LongestCommonSubsequenceAscendsAndPrefersTheLaterLeftElement) {
    using M = std::vector<SequenceMatch>;
    EXPECT_EQ(SequenceMatcher::findLongestCommonSubsequence(Seq{'a', 'b', 'c', 'd'}, Seq{'x', 'b', 'c', 'y'}, same),
              (M{{1, 1, 1}, {2, 2, 1}}));
    EXPECT_EQ(SequenceMatcher::findLongestCommonSubsequence(Seq{'a', 'b'}, Seq{'b', 'a'}, same), (M{{1, 0, 1}}));
    EXPECT_EQ(SequenceMatcher::findLongestCommonSubsequence(Seq{'a', 'a'}, Seq{'a'}, same), (M{{1, 0, 1}}));
    EXPECT_TRUE(SequenceMatcher::findLongestCommonSubsequence(Seq{'a'}, Seq{'b'}, same).empty());
}

TEST(SequenceMatcher, TimedTokensMatchWithinTheFrameTolerance) {
    using T = AsrManager::TimedToken;
    const int tolerance = 2;
    const auto timed = [tolerance](const T& a, const T& b) {
        return a.id == b.id && (a.timestamp < 0 || b.timestamp < 0 || std::abs(a.timestamp - b.timestamp) <= tolerance);
    };
    const auto match = [&](int t1, int t2) {
        return SequenceMatcher::findSuffixPrefixMatch(std::vector<T>{{5, t1}, {6, t1}}, std::vector<T>{{5, t2}, {6, t2}},
                                                      4, timed)
            .has_value();
    };
    EXPECT_TRUE(match(10, 12));
    EXPECT_FALSE(match(10, 13));
    EXPECT_TRUE(match(-1, 40));
}

}  // namespace
