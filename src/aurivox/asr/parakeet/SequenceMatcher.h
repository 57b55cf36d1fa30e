#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "aurivox/asr/parakeet/SequenceMatch.h"

namespace aurivox {

// Three pure matchers that find where two token sequences overlap, generic over the element
// type, with the equality test as an argument (always called with the first sequence's
// element first). Safe on any thread.
struct SequenceMatcher {
    // The longest suffix of `previous` (at most maxOverlap, at least 2 elements) that equals a
    // prefix of `current`.
    template <typename Left, typename Right, typename Matcher>
    static std::optional<SequenceMatch> findSuffixPrefixMatch(const std::vector<Left>& previous,
                                                              const std::vector<Right>& current, int maxOverlap,
                                                              Matcher matcher) {
        const int p = static_cast<int>(previous.size());
        const int c = static_cast<int>(current.size());
        if (std::min(p, maxOverlap) < 2 || std::min(c, maxOverlap) < 2) return std::nullopt;
        for (int length = std::min({p, c, maxOverlap}); length >= 2; --length) {
            bool all = true;
            for (int i = 0; i < length && all; ++i)
                all = matcher(previous[static_cast<std::size_t>(p - length + i)], current[static_cast<std::size_t>(i)]);
            if (all) return SequenceMatch{p - length, 0, length};
        }
        return std::nullopt;
    }

    // A run of the last maxSearchLength elements of `previous` repeated in `current` starting
    // within its first boundarySearchFrames positions: the longest run, then the earliest
    // start in `previous`, then in `current`.
    template <typename Left, typename Right, typename Matcher>
    static std::optional<SequenceMatch> findBoundedSubstringMatch(const std::vector<Left>& previous,
                                                                  const std::vector<Right>& current,
                                                                  int maxSearchLength, int boundarySearchFrames,
                                                                  Matcher matcher) {
        const int p = static_cast<int>(previous.size());
        const int c = static_cast<int>(current.size());
        if (p < 2 || c < 2) return std::nullopt;
        const int searchStart = std::max(p - maxSearchLength, 0);
        for (int length = std::min(c, maxSearchLength); length >= 2; --length) {
            for (int j = searchStart; j <= p - length; ++j) {
                const int lastK = std::min(c - length + 1, boundarySearchFrames);
                for (int k = 0; k < lastK; ++k) {
                    bool all = true;
                    for (int i = 0; i < length && all; ++i)
                        all = matcher(previous[static_cast<std::size_t>(j + i)], current[static_cast<std::size_t>(k + i)]);
                    if (all) return SequenceMatch{j, k, length};
                }
            }
        }
        return std::nullopt;
    }

    // The longest common subsequence of two non-empty sequences as single-element matches with
    // both indices ascending; on a tie the walk back steps back in `right`.
    template <typename Left, typename Right, typename Matcher>
    static std::vector<SequenceMatch> findLongestCommonSubsequence(const std::vector<Left>& left,
                                                                   const std::vector<Right>& right, Matcher matcher) {
        const std::size_t a = left.size();
        const std::size_t n = right.size();
        std::vector<std::vector<int>> table(a + 1, std::vector<int>(n + 1, 0));
        for (std::size_t i = 1; i <= a; ++i) {
            for (std::size_t j = 1; j <= n; ++j) {
                table[i][j] = matcher(left[i - 1], right[j - 1]) ? table[i - 1][j - 1] + 1
                                                                 : std::max(table[i - 1][j], table[i][j - 1]);
            }
        }
        std::vector<SequenceMatch> matches;
        std::size_t i = a;
        std::size_t j = n;
        while (i > 0 && j > 0) {
            if (matcher(left[i - 1], right[j - 1])) {
                matches.push_back({static_cast<int>(i - 1), static_cast<int>(j - 1), 1});
                --i;
                --j;
            } else if (table[i - 1][j] > table[i][j - 1]) {
                --i;
            } else {
                --j;
            }
        }
        std::reverse(matches.begin(), matches.end());
        return matches;
    }
};

}  // namespace aurivox
