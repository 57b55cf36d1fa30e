#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "aurivox/tts/chatterbox/multilingual/ChatterboxAlignmentAnalyzer.h"

namespace aurivox {
namespace {

constexpr std::int64_t textStart = 3;
constexpr std::int64_t eos = 6562;
constexpr std::int64_t vocab = 8194;
constexpr float suppressed = -32768.0f;
constexpr float forced = 32768.0f;

// An analyzer over S text positions after three conditioning rows, stepped with rows that hold
// the given values at text positions (and a distracting peak before the text), all logits 1.
class Analyzer {
public:
    explicit Analyzer(std::int64_t s) : s_(s), analyzer_(textStart, textStart + s, eos) {}

    // One step with one row per entry of `rows`, each {text position, value} pairs.
    std::vector<float> step(const std::vector<std::vector<std::pair<std::int64_t, float>>>& rows,
                            std::optional<std::int64_t> token = 100) {
        std::vector<std::vector<float>> full;
        for (const auto& values : rows) {
            std::vector<float> row(static_cast<std::size_t>(textStart + s_ + 4), 0.0f);
            row[0] = 50.0f;  // conditioning positions never count
            for (const auto& [position, value] : values) row[static_cast<std::size_t>(textStart + position)] = value;
            full.push_back(std::move(row));
        }
        std::vector<std::span<const float>> spans(full.begin(), full.end());
        std::vector<float> logits(vocab, 1.0f);
        analyzer_.step(logits, spans, token);
        return logits;
    }
    std::vector<float> peakAt(std::int64_t position, std::optional<std::int64_t> token = 100) {
        return step({{{position, 1.0f}}}, token);
    }

    ChatterboxAlignmentAnalyzer& operator*() { return analyzer_; }
    ChatterboxAlignmentAnalyzer* operator->() { return &analyzer_; }

private:
    std::int64_t s_;
    ChatterboxAlignmentAnalyzer analyzer_;
};

bool isForced(const std::vector<float>& logits) {
    return logits[eos] == forced &&
           std::all_of(logits.begin(), logits.end(), [](float v) { return v == suppressed || v == forced; }) &&
           std::count(logits.begin(), logits.end(), forced) == 1;
}
bool isSuppressedOnly(const std::vector<float>& logits) {
    return logits[eos] == suppressed && logits[0] == 1.0f && logits[vocab - 1] == 1.0f;
}
bool isUntouched(const std::vector<float>& logits) {
    return std::all_of(logits.begin(), logits.end(), [](float v) { return v == 1.0f; });
}

TEST(ChatterboxAlignmentAnalyzerTest, AtTheFirstStepOnlyTextPositionZeroCounts) {
    Analyzer analyzer(10);
    // Two rows at the first step, both peaking further on: the window hides everything past 0.
    const auto logits = analyzer.step({{{5, 1.0f}}, {{7, 2.0f}, {0, 0.1f}}}, 6561);
    EXPECT_EQ(analyzer->textPosition(), 0);
    EXPECT_EQ(analyzer->currFramePos(), 1);
    EXPECT_TRUE(isSuppressedOnly(logits));
}

TEST(ChatterboxAlignmentAnalyzerTest, TheReadingPositionFollowsOnlySmallMoves) {
    Analyzer analyzer(20);
    for (int step = 0; step < 10; ++step) analyzer.peakAt(0, 100 + step);
    const std::pair<std::int64_t, std::int64_t> moves[] = {
        {7, 0},  // 7 ahead: stays
        {6, 6},  // 6 ahead: follows
        {2, 6},  // 4 back: stays
        {3, 3},  // 3 back: follows
        {3, 3},
    };
    std::int64_t token = 200;
    for (const auto& [peak, position] : moves) {
        analyzer.peakAt(peak, token++);
        EXPECT_EQ(analyzer->textPosition(), position) << "peak " << peak;
    }
    EXPECT_FALSE(analyzer->complete());
}

TEST(ChatterboxAlignmentAnalyzerTest, TheStopStaysDownUntilThePeakReachesTheLastThreePositions) {
    Analyzer analyzer(8);
    std::int64_t token = 100;
    for (std::int64_t peak = 0; peak < 5; ++peak) EXPECT_TRUE(isSuppressedOnly(analyzer.peakAt(peak, token++))) << peak;
    // Peak 5 = S - 3: completion, and no suppression; nothing seen yet at the completing step.
    const auto completing = analyzer.step({{{5, 9.0f}, {0, 8.0f}}}, token++);
    EXPECT_TRUE(analyzer->complete());
    EXPECT_EQ(analyzer->completedAt(), 6);
    EXPECT_TRUE(isUntouched(completing));
    // The peak returning to the start suppresses the stop again (the peak of the step decides).
    EXPECT_TRUE(isSuppressedOnly(analyzer.peakAt(1, token++)));
    EXPECT_TRUE(analyzer->complete());
}

TEST(ChatterboxAlignmentAnalyzerTest, ALongTailOnTheLastPositionsForcesTheStop) {
    Analyzer analyzer(8);
    std::int64_t token = 100;
    for (std::int64_t peak = 0; peak <= 5; ++peak) analyzer.peakAt(peak, token++);
    ASSERT_TRUE(analyzer->complete());
    // Rows after completion: position 6 collects 1.25 a row; the fourth brings it to 5.
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(isUntouched(analyzer.step({{{6, 1.25f}}}, token++))) << row;
    EXPECT_TRUE(isForced(analyzer.step({{{6, 1.25f}}}, token++)));
}

TEST(ChatterboxAlignmentAnalyzerTest, AttentionReturningToEarlierTextForcesTheStop) {
    Analyzer analyzer(10);
    std::int64_t token = 100;
    for (std::int64_t peak = 0; peak <= 7; ++peak) analyzer.peakAt(peak, token++);
    ASSERT_TRUE(analyzer->complete());
    // 2 a row on the first S - 5 positions: the total exceeds 5 at the third row.
    EXPECT_TRUE(isSuppressedOnly(analyzer.step({{{1, 2.0f}}}, token++)));
    EXPECT_TRUE(isSuppressedOnly(analyzer.step({{{1, 2.0f}}}, token++)));
    EXPECT_TRUE(isForced(analyzer.step({{{1, 2.0f}}}, token++)));
}

TEST(ChatterboxAlignmentAnalyzerTest, TheSameTokenTwiceInARowForcesTheStopEvenBeforeCompletion) {
    Analyzer analyzer(10);
    EXPECT_TRUE(isSuppressedOnly(analyzer.peakAt(0, 6561)));
    EXPECT_TRUE(isSuppressedOnly(analyzer.peakAt(0, 6561)));  // two entries only
    EXPECT_TRUE(isForced(analyzer.peakAt(0, 6561)));          // the start-of-speech id counts

    Analyzer drawn(10);
    drawn.peakAt(0, 6561);
    drawn.peakAt(0, 300);
    EXPECT_TRUE(isForced(drawn.peakAt(0, 300)));
    EXPECT_FALSE(drawn->complete());
    EXPECT_TRUE(isSuppressedOnly(drawn.peakAt(0, 301)));
}

TEST(ChatterboxAlignmentAnalyzerTest, WithFiveTextPositionsOrFewerTheStopIsNeverSuppressed) {
    Analyzer analyzer(5);
    std::int64_t token = 100;
    EXPECT_TRUE(isUntouched(analyzer.peakAt(0, token++)));
    EXPECT_TRUE(isUntouched(analyzer.peakAt(1, token++)));
    EXPECT_FALSE(analyzer->complete());
    EXPECT_TRUE(isUntouched(analyzer.peakAt(2, token++)));  // S - 3 = 2
    EXPECT_TRUE(analyzer->complete());
    EXPECT_TRUE(isUntouched(analyzer.peakAt(3, token++)));
    // Attention on the first position never counts as repetition here; the long tail still
    // applies: position 4 collects 1 a row.
    for (int row = 0; row < 4; ++row) {
        EXPECT_TRUE(isUntouched(analyzer.step({{{0, 9.0f}, {4, 1.0f}}}, token++))) << row;
    }
    EXPECT_TRUE(isForced(analyzer.step({{{4, 1.0f}}}, token++)));
}

TEST(ChatterboxAlignmentAnalyzerTest, ShortRowsAndTinyTextsReadNothingOutOfBounds) {
    ChatterboxAlignmentAnalyzer analyzer(3, 5, eos);  // S = 2
    const std::vector<float> shortRow{0.0f, 1.0f, 0.0f, 0.5f};  // ends inside the text
    const std::span<const float> rows[] = {shortRow};
    std::vector<float> logits(vocab, 1.0f);
    analyzer.step(logits, rows, 100);
    EXPECT_TRUE(analyzer.complete());
    EXPECT_EQ(analyzer.textPosition(), 0);
    analyzer.step(logits, {}, 101);  // no row: the previous peak stands
    EXPECT_EQ(analyzer.currFramePos(), 2);
}

}  // namespace
}  // namespace aurivox
