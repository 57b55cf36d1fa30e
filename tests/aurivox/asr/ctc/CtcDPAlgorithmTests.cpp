#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcDPAlgorithm.h"

namespace aurivox {

struct CtcDPAlgorithmProbe {
    static std::vector<CtcDPAlgorithm::Detection> merge(std::vector<CtcDPAlgorithm::Detection> detections) {
        return CtcDPAlgorithm::mergeOverlapping(std::move(detections));
    }
};

}  // namespace aurivox

using namespace aurivox;
using Detection = CtcDPAlgorithm::Detection;
using LogProbs = CtcDPAlgorithm::LogProbs;

namespace {

constexpr float quiet = -50.0f;  // a token not heard in a frame

// Frames over the ids 0 ..< width with the blank last; each frame hears the given ids at the
// given log-probabilities (everything else, the blank included, at `rest`).
LogProbs frames(int width, const std::vector<std::vector<std::pair<int, float>>>& heard, float rest = quiet) {
    LogProbs rows;
    for (const auto& frame : heard) {
        std::vector<float> row(static_cast<std::size_t>(width), rest);
        for (const auto& [id, value] : frame) row[static_cast<std::size_t>(id)] = value;
        rows.push_back(row);
    }
    return rows;
}

TEST(CtcDPAlgorithm, FindsTheOneTokenKeywordOfThreeFrames) {
    // token 0, blank 1
    const LogProbs rows{{-5.0f, -0.01f}, {-0.1f, -3.0f}, {-5.0f, -0.01f}};
    const auto found = CtcDPAlgorithm::ctcWordSpotMultiple(rows, {0}, -15.0f, true, 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FLOAT_EQ(found[0].score, -0.1f);
    EXPECT_EQ(found[0].startFrame, 1);
    EXPECT_EQ(found[0].endFrame, 2);
}

TEST(CtcDPAlgorithm, FindsNothingWithoutKeywordRowsOrEnoughRows) {
    const LogProbs rows{{-0.1f, -1.0f}, {-0.1f, -1.0f}};
    EXPECT_TRUE(CtcDPAlgorithm::ctcWordSpotMultiple(rows, {}, -15.0f, true, 1).empty());
    EXPECT_TRUE(CtcDPAlgorithm::ctcWordSpotMultiple({}, {0}, -15.0f, true, 1).empty());
    EXPECT_TRUE(CtcDPAlgorithm::ctcWordSpotMultiple(rows, {0, 0, 0}, -15.0f, true, 1).empty());
}

TEST(CtcDPAlgorithm, SkipsTheBlankOnlyBetweenDifferentSymbols) {
    constexpr int blank = 3;
    constexpr int wildcard = -1;
    struct Row {
        const char* name;
        std::vector<int> keyword;
        std::vector<std::vector<std::pair<int, float>>> heard;
        bool reachable;  // the whole keyword aligns by the last row
    };
    const Row table[] = {
        {"a repeat with no blank frame between", {0, 0}, {{{0, -0.1f}}, {{0, -0.1f}}}, false},
        {"a repeat with a blank frame between", {0, 0}, {{{0, -0.1f}}, {{blank, -0.1f}}, {{0, -0.1f}}}, true},
        {"two different tokens straight after each other", {0, 1}, {{{0, -0.1f}}, {{1, -0.1f}}}, true},
        {"two wildcards with no blank frame between", {wildcard, wildcard}, {{}, {}}, false},
        {"two wildcards with a blank frame between", {wildcard, wildcard}, {{}, {{blank, -0.1f}}, {}}, true},
        {"a wildcard straight after a token", {0, wildcard}, {{{0, -0.1f}}, {}}, true},
        {"a token straight after a wildcard", {wildcard, 0}, {{}, {{0, -0.1f}}}, true},
    };
    for (const Row& row : table) {
        const auto tables = CtcDPAlgorithm::fillDPTable(frames(4, row.heard), row.keyword, blank);
        const float last = tables.dp.back()[row.keyword.size()];
        EXPECT_EQ(last > CtcDPAlgorithm::unreachableBound, row.reachable) << row.name << ": " << last;
    }
}

TEST(CtcDPAlgorithm, AverageScoresOverTheTokensThatAreNoWildcards) {
    // Heard: 0 at frame 1 (-2), 1 at frame 3 (-4), the blank elsewhere for free.
    const LogProbs rows = frames(3, {{{2, 0.0f}}, {{0, -2.0f}}, {{2, 0.0f}}, {{1, -4.0f}}, {{2, 0.0f}}});
    const auto two = CtcDPAlgorithm::ctcWordSpotMultiple(rows, {0, 1}, -15.0f, false, 2);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_FLOAT_EQ(two[0].score, -3.0f);
    EXPECT_EQ(two[0].startFrame, 1);
    EXPECT_EQ(two[0].endFrame, 4);
    const auto withWildcard = CtcDPAlgorithm::ctcWordSpotMultiple(rows, {0, -1, 1}, -15.0f, false, 2);
    ASSERT_FALSE(withWildcard.empty());
    EXPECT_FLOAT_EQ(withWildcard[0].score, -3.0f);  // (-2 + -4) / 2
    // Only wildcards: nothing to average over, the total stands (0).
    const auto wild = CtcDPAlgorithm::ctcWordSpotMultiple(rows, {-1, -1}, -15.0f, false, 2);
    ASSERT_FALSE(wild.empty());
    EXPECT_FLOAT_EQ(wild.back().score, 0.0f);
    EXPECT_EQ(CtcDPAlgorithm::nonWildcardCount({-1, 4, -1, 7}), 2);
}

TEST(CtcDPAlgorithm, ALeadingWildcardStartsAtTheFirstFrame) {
    const LogProbs rows = frames(2, {{}, {}, {}, {{0, -0.5f}}, {{1, 0.0f}}});
    const auto found = CtcDPAlgorithm::ctcWordSpotMultiple(rows, {-1, 0}, -15.0f, true, 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].startFrame, 0);
    EXPECT_EQ(found[0].endFrame, 4);
    EXPECT_FLOAT_EQ(found[0].score, -0.5f);
}

TEST(CtcDPAlgorithm, IdsOutsideTheRowCannotBeHeardAndABlankOutsideIsFree) {
    const LogProbs rows{{-0.1f, -1.0f, -1.0f}, {-1.0f, -1.0f, -0.1f}};
    EXPECT_TRUE(CtcDPAlgorithm::ctcWordSpotMultiple(rows, {7}, -15.0f, true, 2).empty());
    EXPECT_TRUE(CtcDPAlgorithm::ctcWordSpotMultiple(rows, {-3}, -15.0f, true, 2).empty());
    // Blank id 9 lies past every row: its frames cost nothing, so 0 at frame 0 then the free
    // blank keeps the token's own score on every later row.
    const auto tables = CtcDPAlgorithm::fillDPTable(rows, {0}, 9);
    EXPECT_FLOAT_EQ(tables.dp[1][1], -0.1f);
    EXPECT_FLOAT_EQ(tables.dp[2][1], -0.1f);
    EXPECT_EQ(tables.backtrack[2][1], 0);
    EXPECT_EQ(tables.lastMatch[2][1], 1);
}

TEST(CtcDPAlgorithm, TiesStayThenAdvance) {
    // The token is heard for free in frames 1 and 2: staying wins the tie, so the occurrence
    // begins at frame 1 and its last token frame is 2.
    const LogProbs rows = frames(2, {{{1, 0.0f}}, {{0, 0.0f}}, {{0, 0.0f}}, {{1, -1.0f}}});
    const auto tables = CtcDPAlgorithm::fillDPTable(rows, {0}, 1);
    EXPECT_EQ(tables.backtrack[3][1], 1);
    EXPECT_EQ(tables.lastMatch[3][1], 3);
    EXPECT_FLOAT_EQ(tables.dp[4][1], -1.0f);  // the blank after it, from the token's row 3
    EXPECT_EQ(tables.lastMatch[4][1], 3);
}

TEST(CtcDPAlgorithm, AnEmptyKeywordGivesZerosInColumnZero) {
    const auto tables = CtcDPAlgorithm::fillDPTable(LogProbs{{-1.0f}, {-2.0f}}, {}, 0);
    ASSERT_EQ(tables.dp.size(), 3u);
    for (const auto& row : tables.dp) EXPECT_EQ(row, std::vector<float>{0.0f});
}

TEST(CtcDPAlgorithm, KeepsLocalMaximaAboveTheThresholdOrElseTheBestRow) {
    // Two separate occurrences of token 0; between and after them the blank costs 1 a frame.
    const LogProbs rows = frames(2, {{{0, -1.0f}}, {{1, -1.0f}}, {{1, -1.0f}}, {{0, -2.0f}}, {{1, -1.0f}}});
    const auto both = CtcDPAlgorithm::ctcWordSpotMultiple(rows, {0}, -15.0f, false, 1);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], (Detection{-1.0f, 0, 1}));
    EXPECT_EQ(both[1], (Detection{-2.0f, 3, 4}));
    const auto first = CtcDPAlgorithm::ctcWordSpotMultiple(rows, {0}, -1.5f, false, 1);
    EXPECT_EQ(first, std::vector<Detection>{(Detection{-1.0f, 0, 1})});
    // No local maximum reaches -0.5 and neither does the best row.
    EXPECT_TRUE(CtcDPAlgorithm::ctcWordSpotMultiple(rows, {0}, -0.5f, false, 1).empty());
    // A flat run of scores: only its last row qualifies, carrying the occurrence it holds.
    const LogProbs flat = frames(2, {{{0, -1.0f}}, {{1, 0.0f}}, {{1, 0.0f}}});
    const auto best = CtcDPAlgorithm::ctcWordSpotMultiple(flat, {0}, -15.0f, false, 1);
    EXPECT_EQ(best, std::vector<Detection>{(Detection{-1.0f, 0, 1})});
}

TEST(CtcDPAlgorithm, MergesOverlappingDetections) {
    struct Row {
        std::vector<Detection> found;
        std::vector<Detection> merged;
    };
    const Row table[] = {
        {{{-3, 5, 20}, {-2, 15, 30}}, {{-2, 15, 30}}},
        {{{-2, 5, 20}, {-3, 15, 30}}, {{-2, 5, 30}}},
        {{{-2, 15, 30}, {-3, 5, 20}}, {{-2, 15, 30}}},  // ordered by start first
        {{{-2, 5, 15}, {-2, 15, 25}}, {{-2, 5, 25}}},   // touching at 15; equal scores keep the earlier start
        {{{-2, 5, 14}, {-2, 15, 25}}, {{-2, 5, 14}, {-2, 15, 25}}},
        {{{-4, 0, 10}, {-1, 2, 4}, {-3, 9, 12}}, {{-1, 2, 12}}},
    };
    for (const Row& row : table) EXPECT_EQ(CtcDPAlgorithmProbe::merge(row.found), row.merged);
}

}  // namespace
