/*
 * Checks how speakers are matched to clusters and how hints about the speaker count are settled.
 * HungarianAssignment::solve finds a least-cost permutation of integer costs, maxScoreAssignment
 * maximises real-valued scores of any shape, and ConstrainedClusterAssignment keeps the speakers
 * of one chunk in different clusters. Small cases compare exact labels, which works on ties
 * because the lowest column wins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <set>
#include <vector>

#include "OfflineReferences.h"
#include "aurivox/diarizer/HungarianAssignment.h"
#include "aurivox/diarizer/offline/clustering/ConstrainedClusterAssignment.h"
#include "aurivox/diarizer/offline/clustering/SpeakerCountConstraints.h"
#include "aurivox/shared/download/LogCapture.h"

using namespace aurivox;
using Labels = std::vector<std::int64_t>;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double assignmentInf = std::numeric_limits<double>::infinity();

TEST(HungarianAssignment, SolvesSmallSquaresWithTheLowestColumnOnTies) {
    // Costs are row-major and the answer gives each row's column: 1 + 2 = 3 beats 4 + 8 = 12.
    EXPECT_EQ(HungarianAssignment::solve({4, 1, 2, 8}, 2), (Labels{1, 0}));
    EXPECT_EQ(HungarianAssignment::solve({}, 0), Labels{});
    EXPECT_EQ(HungarianAssignment::solve(std::vector<std::int64_t>(25, 7), 5), (Labels{0, 1, 2, 3, 4}));
    // Two optimal answers (total 2): rows 0 and 1 could swap; the first row takes column 0.
    EXPECT_EQ(HungarianAssignment::solve({1, 1, 1, 1}, 2), (Labels{0, 1}));
    // The least total is 1 + 2 + 2 = 5, although row 1 alone would prefer column 1 at cost 0.
    EXPECT_EQ(HungarianAssignment::solve({4, 1, 3, 2, 0, 5, 3, 2, 2}, 3), (Labels{1, 0, 2}));
}

TEST(HungarianAssignment, MatchesScipysLeastTotalOnRandomMatrices) {
    const auto& cases = aurivox::testing::offlineReferences().at("hungarian");
    ASSERT_EQ(cases.size(), 200u);
    for (const auto& item : cases) {
        const auto n = item.at("n").get<std::int64_t>();
        const auto cost = item.at("cost").get<std::vector<std::int64_t>>();
        const auto columns = HungarianAssignment::solve(cost, n);
        ASSERT_EQ(columns.size(), static_cast<std::size_t>(n));
        // n distinct columns prove that none is used twice. Beyond that only the total is
        // compared, since tied optima may use different columns.
        EXPECT_EQ(std::set<std::int64_t>(columns.begin(), columns.end()).size(), static_cast<std::size_t>(n));
        std::int64_t total = 0;
        for (std::int64_t row = 0; row < n; ++row) total += cost[static_cast<std::size_t>(row * n + columns[row])];
        EXPECT_EQ(total, item.at("total").get<std::int64_t>()) << "n = " << n;
    }
}

TEST(HungarianAssignment, MaximisesRectangularScores) {
    EXPECT_EQ(HungarianAssignment::maxScoreAssignment({}), Labels{});
    EXPECT_EQ(HungarianAssignment::maxScoreAssignment({{}, {}}), (Labels{-1, -1}));
    EXPECT_EQ(HungarianAssignment::maxScoreAssignment({{0.1, 0.7, 0.3}}), (Labels{1}));

    // Rows 0 and 2 give 0.9 + 0.95 = 1.85, more than any other pair, so row 1 is left over and
    // gets -1.
    const auto threeRows = HungarianAssignment::maxScoreAssignment({{0.9, 0.1}, {0.8, 0.2}, {0.1, 0.95}});
    EXPECT_EQ(threeRows, (Labels{0, -1, 1}));
    EXPECT_EQ(std::count(threeRows.begin(), threeRows.end(), -1), 1);

    // Both rows prefer column 0; the best total (0.9 + 0.6) sends row 1 elsewhere.
    EXPECT_EQ(HungarianAssignment::maxScoreAssignment({{0.9, 0.1}, {0.95, 0.6}}), (Labels{0, 1}));
}

TEST(HungarianAssignment, NonFiniteScoresRankBelowEveryFiniteOne) {
    EXPECT_EQ(HungarianAssignment::maxScoreAssignment({{nan, -5.0}}), (Labels{1}));
    // Positive infinity does not win: like NaN, it ranks below 0.2.
    EXPECT_EQ(HungarianAssignment::maxScoreAssignment({{assignmentInf, 0.2}}), (Labels{1}));
    EXPECT_EQ(HungarianAssignment::maxScoreAssignment({{-assignmentInf, nan, -100.0}}), (Labels{2}));
    EXPECT_EQ(HungarianAssignment::maxScoreAssignment({{nan, 0.3}, {0.2, nan}}), (Labels{1, 0}));
    // Nothing finite: every cell costs the same and the lowest columns win.
    EXPECT_EQ(HungarianAssignment::maxScoreAssignment({{nan, nan}, {nan, nan}}), (Labels{0, 1}));
}

TEST(HungarianAssignment, ComparesScoresOnAMicroGrid) {
    // 0.5000001 and 0.5 round to one cost: a tie, which the lowest column wins.
    EXPECT_EQ(HungarianAssignment::maxScoreAssignment({{0.5, 0.5000001}}), (Labels{0}));
    // A difference of 0.000002 is two grid steps, enough to beat the lower column.
    EXPECT_EQ(HungarianAssignment::maxScoreAssignment({{0.5, 0.500002}}), (Labels{1}));
}

TEST(ConstrainedClusterAssignment, KeepsTheSpeakersOfOneChunkApart) {
    // Both embeddings of chunk 0 score highest on cluster 0; the best pair splits them.
    EXPECT_EQ(ConstrainedClusterAssignment::assign({{0.9, 0.5}, {0.8, 0.1}}, {0, 0}), (Labels{1, 0}));
    // Different chunks may share a cluster.
    EXPECT_EQ(ConstrainedClusterAssignment::assign({{0.9, 0.5}, {0.8, 0.1}}, {0, 1}), (Labels{0, 0}));
    // Three speakers of one chunk and two clusters: one is left without a cluster.
    const auto three = ConstrainedClusterAssignment::assign({{0.9, 0.2}, {0.1, 0.8}, {0.5, 0.4}, {0.3, 0.7}},
                                                            {4, 4, 4, 2});
    // In chunk 4 the best pair is 0.9 + 0.8, so the third embedding gets -2, not the -1 of
    // maxScoreAssignment. The fourth is alone in chunk 2 and may reuse cluster 1.
    EXPECT_EQ(three, (Labels{0, 1, -2, 1}));
    EXPECT_EQ(ConstrainedClusterAssignment::assign({}, {}), Labels{});
}

TEST(SpeakerCountConstraints, ResolvesTheHintsAgainstTheEmbeddingCount) {
    using C = SpeakerCountConstraints;
    // The embedding count comes first, then the wanted number, minimum and maximum; the result
    // holds those three. The number stays open while the range allows more than one value.
    EXPECT_EQ(C::resolve(5, std::nullopt, std::nullopt, std::nullopt), (C{std::nullopt, 1, 5}));
    EXPECT_EQ(C::resolve(5, 8, std::nullopt, std::nullopt), (C{5, 5, 5}));
    // Even without embeddings the result is one speaker, not zero.
    EXPECT_EQ(C::resolve(0, std::nullopt, std::nullopt, std::nullopt), (C{1, 1, 1}));
    // A wanted number replaces both bounds, so 1 and 9 have no effect.
    EXPECT_EQ(C::resolve(10, 3, 1, 9), (C{3, 3, 3}));
    EXPECT_EQ(C::resolve(10, std::nullopt, 2, std::nullopt), (C{std::nullopt, 2, 10}));
    // Bounds below 1 are raised to 1, and a range of one value fixes the number.
    EXPECT_EQ(C::resolve(10, std::nullopt, -4, 0), (C{1, 1, 1}));

    // The capture must exist before the call to catch its warning. When the bounds cross, the
    // minimum gives way to the maximum.
    aurivox::testing::LogCapture log;
    EXPECT_EQ(C::resolve(10, std::nullopt, 4, 2), (C{2, 2, 2}));
    EXPECT_NE(log.release().find("minSpeakers (4) > maxSpeakers (2); clamping minSpeakers to 2"), std::string::npos);
}

}  // namespace
