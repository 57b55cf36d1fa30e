#pragma once

#include <span>
#include <vector>

namespace aurivox {

// Where a keyword, given as CTC token ids, is spoken inside a matrix of per-frame CTC
// log-probabilities: a Viterbi pass (maximum instead of sum) of the CTC forward algorithm over
// the keyword's blank-interleaved symbols, in which the keyword may begin and end at any frame
// for free. Every alignment also carries the frame where the keyword began and the row at
// which its last token (or wildcard) was last heard. Pure functions: any thread, any number
// at once.
//
// The id -1 (ContextBiasingConstants::wildcardTokenId) is a wildcard that matches any frame
// at no cost. Rows may differ in length: a token id at or past a row's end cannot be emitted
// in that frame, a blank id outside the row makes the blank free there.
class CtcDPAlgorithm {
public:
    CtcDPAlgorithm() = delete;

    using LogProbs = std::vector<std::vector<float>>;

    // The score of an unreachable alignment, the most negative finite float. A candidate at or
    // below half of it counts as unreachable.
    static constexpr float unreachable = -3.4028235e38f;
    static constexpr float unreachableBound = -1.7014117e38f;

    // Tables of T + 1 rows (row r has consumed frames 0 ..< r) and K + 1 columns: column j
    // holds the best alignment of the keyword's first j symbols that ends at that row, with
    // its score, the frame it began at and the row after the last frame of a token.
    struct Tables {
        std::vector<std::vector<float>> dp;
        std::vector<std::vector<int>> backtrack;
        std::vector<std::vector<int>> lastMatch;
    };

    // One occurrence: the per-token average score and the frames startFrame ..< endFrame.
    struct Detection {
        float score = 0;
        int startFrame = 0;
        int endFrame = 0;
        bool operator==(const Detection&) const = default;
    };

    // Column 0 is 0 in every row. A non-empty keyword needs at least one row. Ties between
    // predecessors go to staying in a state, then to advancing, then to skipping a blank.
    // Time O(T × (2K + 1)); the state tables are kept two rows at a time.
    static Tables fillDPTable(std::span<const std::vector<float>> logProbs, const std::vector<int>& keywordTokens,
                              int blankId);

    // The ids that are not the wildcard.
    static int nonWildcardCount(const std::vector<int>& keywordTokens);

    // Every occurrence whose score (dp[r][K] divided by the non-wildcard count, or by 1 for a
    // keyword of wildcards only) is a local maximum over the rows K ... T at or above
    // minScore; when there is none, the best row alone if it reaches minScore. Rows in order;
    // with mergeOverlap the occurrences are ordered by start (stably) and each one that starts
    // at or before the end of the previous is merged into it (the larger score and its start,
    // the later end). None for an empty keyword, no rows, or fewer rows than ids.
    static std::vector<Detection> ctcWordSpotMultiple(const LogProbs& logProbs, const std::vector<int>& keywordTokens,
                                                      float minScore, bool mergeOverlap, int blankId);

private:
    friend struct CtcDPAlgorithmProbe;  // the tests' view of the merge step

    // Ordered by start (stably); each detection starting at or before the end of the last
    // kept one is merged into it.
    static std::vector<Detection> mergeOverlapping(std::vector<Detection> detections);
};

}  // namespace aurivox
