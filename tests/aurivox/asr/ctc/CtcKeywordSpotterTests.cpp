/*
 * Checks keyword spotting from both entrances: audio that goes through a tone model, and hand-made
 * rows of log-probabilities that need no model. Tests of the search itself build rows with
 * rowsHearing and terms with termWithIds, then pass both to a spotter from modelFree, so frames
 * and scores can be worked out by hand. The blank id given to that spotter has to be the blank
 * column of the rows, which is 9. Expected end frames are exclusive: a token heard only in frame 2
 * gives the range 2 to 3.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../TdtTestSupport.h"
#include "CtcTestSupport.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcDPAlgorithm.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcKeywordSpotter.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "support/ThrownBy.h"
#include "support/TempDir.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using aurivox::testing::toneAudio;
using aurivox::testing::toneCtcBlank;
using aurivox::testing::toneCtcModels;
using LogProbs = CtcKeywordSpotter::LogProbs;

namespace {

// The score expected when a window holds no match. Infinity equals itself, so it can stand in an
// exact comparison of matches.
constexpr float ctcKeywordSpotterMinusInfinity = -std::numeric_limits<float>::infinity();

bool ctcKeywordSpotterContains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Takes the CTC ids first, although the constructor takes them last, after the plain token ids.
// Both stay optional because a missing list and an empty one behave differently in the spotter.
CustomVocabularyTerm termWithIds(const std::string& text, std::optional<std::vector<int>> ctcIds,
                                 std::optional<std::vector<int>> ids = std::nullopt) {
    return CustomVocabularyTerm(text, std::nullopt, std::nullopt, std::move(ids), std::move(ctcIds));
}

// Holds the other settings constant so that tests differ only in their terms. The minimum length
// of 3 is what rules out a two-character term.
CustomVocabularyContext vocabularyOf(std::vector<CustomVocabularyTerm> terms, int minTermLength = 3) {
    return CustomVocabularyContext(std::move(terms), 0.5f, -12.0f, 0.52f, 0.54f, minTermLength);
}

// Rows over ids 0 ..< 9 with the blank at 9: the frames of `heard` carry their id at `value`
// (everything else at -50); silent frames give the blank 0 and every token -50.
LogProbs rowsHearing(const std::vector<int>& heard, float value, int before = 2, int after = 2) {
    // Has to equal the id passed to modelFree; with another id the silent frames would no longer
    // be free.
    constexpr int blank = 9;
    LogProbs rows;
    const auto silent = [&] {
        // The blank costs 0 here, so padding adds nothing to a score: ids 1 and 2 at -0.5 average
        // (-0.5 + -0.5) / 2 = -0.5 however long the silence around them.
        std::vector<float> row(10, -50.0f);
        row[blank] = 0.0f;
        rows.push_back(row);
    };
    for (int i = 0; i < before; ++i) silent();
    for (const int id : heard) {
        // The blank stays at -50 too, so an alignment cannot cheaply pass a heard frame off as
        // silence. Each id must lie in 0 to 8, as it indexes the row directly and 9 is the blank.
        std::vector<float> row(10, -50.0f);
        row[static_cast<std::size_t>(id)] = value;
        rows.push_back(row);
    }
    for (int i = 0; i < after; ++i) silent();
    return rows;
}

// Enough for searches over given rows and for empty audio; any real samples make it throw.
CtcKeywordSpotter modelFree(int blankId) { return CtcKeywordSpotter(CtcModels{}, blankId); }

TEST(CtcKeywordSpotter, StartsWithItsDefaults) {
    const CtcKeywordSpotter spotter = modelFree(1024);
    EXPECT_EQ(spotter.logger.category(), "CtcKeywordSpotter");
    EXPECT_EQ(spotter.blankId, 1024);
    EXPECT_EQ(spotter.sampleRate, 16000);
    EXPECT_EQ(spotter.maxModelSamples, 240000);
    EXPECT_EQ(spotter.chunkOverlapSamples, 32000);
    EXPECT_FALSE(spotter.debugMode);
    EXPECT_EQ(spotter.temperature, 1.0f);
    EXPECT_EQ(spotter.blankBias, 0.0f);
}

TEST(CtcKeywordSpotter, FindsATermSpokenInToneAudio) {
    mirelo::testing::TempDir temp;
    // Token 25 from 0.96 s to 1.2 s, token 50 to 1.44 s (frames 12-14 and 15-17), a 15 s window.
    const std::vector<float> samples = toneAudio(temp.path(), {{0, 0.96}, {25, 0.24}, {50, 0.24}, {0, 13.56}});
    // Exactly the default maxModelSamples, so the audio fills one window.
    ASSERT_EQ(samples.size(), 240000u);
    const CtcKeywordSpotter spotter(toneCtcModels(), toneCtcBlank);
    const auto vocabulary = vocabularyOf({termWithIds("Kubernetes", std::vector<int>{25, 50}),
                                          termWithIds("absent", std::vector<int>{75, 100})});
    const auto result = spotter.spotKeywordsWithLogProbs(samples, vocabulary, std::nullopt);
    ASSERT_EQ(result.totalFrames, 188);
    ASSERT_EQ(result.logProbs.size(), 188u);
    // Seconds per row come from the real audio length, 15 s / 188 = about 0.0798 s, not a round
    // 0.08. Frame 12 then starts near 0.957 s and frame 18 near 1.436 s, hence the 0.01 tolerance
    // against the spoken times below.
    const double frame = 240000.0 / 188 / 16000;
    EXPECT_DOUBLE_EQ(result.frameDuration, frame);
    ASSERT_EQ(result.detections.size(), 1u);
    const auto& found = result.detections[0];
    EXPECT_EQ(found.term.text, "Kubernetes");
    EXPECT_NEAR(found.score, 0.0f, 1e-4);
    EXPECT_EQ(found.totalFrames, 188);
    EXPECT_EQ(found.startFrame, 12);
    EXPECT_EQ(found.endFrame, 18);
    EXPECT_DOUBLE_EQ(found.startTime, 12 * frame);
    EXPECT_DOUBLE_EQ(found.endTime, 18 * frame);
    EXPECT_NEAR(found.startTime, 0.96, 0.01);
    EXPECT_NEAR(found.endTime, 1.44, 0.01);

    // The same rows spotted again give the same detections.
    const auto again = spotter.spotKeywordsFromLogProbs(result.logProbs, result.frameDuration, vocabulary, std::nullopt);
    ASSERT_EQ(again.detections.size(), 1u);
    EXPECT_EQ(again.detections[0].startFrame, 12);
    EXPECT_EQ(again.totalFrames, 188);
}

// Pins the order of checks: the same kind of spotter throws on real samples, so the empty case
// must return before the models are looked at.
TEST(CtcKeywordSpotter, EmptyAudioReturnsAtOnceWithoutModels) {
    const auto result = modelFree(9).spotKeywordsWithLogProbs({}, vocabularyOf({}), -1.0f);
    EXPECT_TRUE(result.detections.empty());
    EXPECT_TRUE(result.logProbs.empty());
    EXPECT_EQ(result.frameDuration, 0.0);
    EXPECT_EQ(result.totalFrames, 0);
}

TEST(CtcKeywordSpotter, ASpotterWithoutModelsFailsOnAudio) {
    const auto error = mirelo::testing::thrownBy<ASRError>(
        [] { modelFree(9).spotKeywordsWithLogProbs(std::vector<float>(1600, 0.1f), vocabularyOf({}), std::nullopt); });
    EXPECT_STREQ(error.what(), "ASR processing failed: CTC models are not loaded");
}

TEST(CtcKeywordSpotter, LowersAGivenThresholdForEveryTokenBeyondTheThird) {
    struct Row {
        int tokens;
        std::optional<float> minScore;
        float perToken;  // every token's log-probability, so the score
        bool found;
    };
    // A given minScore drops by 1 for each token past the third: with 10 tokens, -10 becomes -10 -
    // 7 = -17, so -16.9 passes and -17.1 fails. Two tokens leave it at -10. Without a minScore the
    // limit is -15 for 3 and for 10 tokens alike.
    const Row table[] = {
        {3, std::nullopt, -14.9f, true},  {3, std::nullopt, -15.1f, false}, {10, std::nullopt, -14.9f, true},
        {10, std::nullopt, -15.1f, false}, {3, -10.0f, -9.9f, true},        {3, -10.0f, -10.1f, false},
        {10, -10.0f, -16.9f, true},        {10, -10.0f, -17.1f, false},     {2, -10.0f, -10.1f, false},
    };
    const CtcKeywordSpotter spotter = modelFree(9);
    for (const Row& row : table) {
        std::vector<int> ids;
        // Cycles 0, 1, 2, 3, 0 and so on. Equal neighbours would need a blank frame between them,
        // and these heard frames follow each other directly.
        for (int i = 0; i < row.tokens; ++i) ids.push_back(i % 4);  // never twice in a row
        const auto result = spotter.spotKeywordsFromLogProbs(rowsHearing(ids, row.perToken), 0.08,
                                                             vocabularyOf({termWithIds("term", ids)}), row.minScore);
        EXPECT_EQ(result.detections.size(), row.found ? 1u : 0u)
            << row.tokens << " tokens at " << row.perToken << ", minScore " << row.minScore.value_or(0);
    }
}

TEST(CtcKeywordSpotter, SkipsTermsTooShortOrWithoutIds) {
    const LogProbs rows = rowsHearing({1, 2}, -0.5f);
    const auto vocabulary = vocabularyOf({
        termWithIds("ab", std::vector<int>{1, 2}),                                   // two characters
        termWithIds("emptied", std::vector<int>{}, std::vector<int>{1, 2}),          // empty ctcTokenIds win
        termWithIds("no ids", std::nullopt),                                         // none at all
        termWithIds("recognizer ids", std::nullopt, std::vector<int>{1, 2}),         // tokenIds stand in
        termWithIds("abc", std::vector<int>{1, 2}),
    });
    CtcKeywordSpotter spotter = modelFree(9);
    spotter.debugMode = true;
    LogCapture log;
    const auto result = spotter.spotKeywordsFromLogProbs(rows, 0.08, vocabulary, std::nullopt);
    const std::string logged = log.release();
    ASSERT_EQ(result.detections.size(), 2u);
    EXPECT_EQ(result.detections[0].term.text, "recognizer ids");
    EXPECT_EQ(result.detections[1].term.text, "abc");
    EXPECT_TRUE(ctcKeywordSpotterContains(logged, "  Skipping 'ab': too short (2 < 3 chars)")) << logged;
    // A term dropped for its empty id list passes the length check, so it gets no such message
    // even in debug mode.
    EXPECT_FALSE(ctcKeywordSpotterContains(logged, "Skipping 'emptied'")) << logged;
    spotter.debugMode = false;
    LogCapture quiet;
    spotter.spotKeywordsFromLogProbs(rows, 0.08, vocabulary, std::nullopt);
    const std::string nothing = quiet.release();
    EXPECT_FALSE(ctcKeywordSpotterContains(nothing, "Skipping")) << nothing;
}

TEST(CtcKeywordSpotter, GroupsDetectionsByTermInVocabularyOrder) {
    // Token 1 twice, far apart; token 2 once between.
    LogProbs rows = rowsHearing({1}, -0.5f, 2, 3);
    const LogProbs middle = rowsHearing({2}, -0.5f, 0, 3);
    const LogProbs last = rowsHearing({1}, -1.0f, 0, 3);
    rows.insert(rows.end(), middle.begin(), middle.end());
    rows.insert(rows.end(), last.begin(), last.end());
    const auto vocabulary = vocabularyOf({termWithIds("one", std::vector<int>{1}),
                                          termWithIds("two", std::vector<int>{2}),
                                          termWithIds("uno", std::vector<int>{1})});
    const auto result = modelFree(9).spotKeywordsFromLogProbs(rows, 0.08, vocabulary, std::nullopt);
    std::vector<std::pair<std::string, int>> found;
    for (const auto& detection : result.detections) found.emplace_back(detection.term.text, detection.startFrame);
    // Vocabulary order beats time: "one" at 10 precedes "two" at 6. Terms sharing an id each
    // report their own hits.
    const std::vector<std::pair<std::string, int>> expected{{"one", 2}, {"one", 10}, {"two", 6}, {"uno", 2},
                                                            {"uno", 10}};
    EXPECT_EQ(found, expected);
    // Frames 12 to 14 at 0.08 s.
    const auto late = modelFree(9).spotKeywordsFromLogProbs(rowsHearing({1, 2, 3}, -0.5f, 12, 2), 0.08,
                                                            vocabularyOf({termWithIds("late", std::vector<int>{1, 2, 3})}),
                                                            std::nullopt);
    ASSERT_EQ(late.detections.size(), 1u);
    EXPECT_EQ(late.detections[0].startFrame, 12);
    EXPECT_EQ(late.detections[0].endFrame, 15);
    EXPECT_NEAR(late.detections[0].startTime, 0.96, 1e-9);
    EXPECT_NEAR(late.detections[0].endTime, 1.2, 1e-9);
}

// The 0.08 passed in is not echoed back when there is nothing to time.
TEST(CtcKeywordSpotter, NoRowsGiveNoFrameDuration) {
    const auto result = modelFree(9).spotKeywordsFromLogProbs({}, 0.08, vocabularyOf({termWithIds("abc", std::vector<int>{1})}),
                                                              std::nullopt);
    EXPECT_EQ(result.frameDuration, 0.0);
    EXPECT_EQ(result.totalFrames, 0);
    EXPECT_TRUE(result.detections.empty());
}

TEST(CtcKeywordSpotter, SearchesOneSequenceInsideAFrameWindow) {
    const CtcKeywordSpotter spotter = modelFree(9);
    // 50 rows; ids 1, 2 heard at frames 20 and 21, and again (worse) at 40 and 41.
    LogProbs rows = rowsHearing({1, 2}, -0.5f, 20, 18);
    const LogProbs again = rowsHearing({1, 2}, -2.0f, 0, 8);
    rows.insert(rows.end(), again.begin(), again.end());
    ASSERT_EQ(rows.size(), 50u);
    using Match = CtcKeywordSpotter::ConstrainedMatch;
    // Bounds outside the rows are clamped, here to 0 and 50.
    EXPECT_EQ(spotter.ctcWordSpotConstrained(rows, {1, 2}, -5, 1000), (Match{-0.5f, 20, 22}));
    EXPECT_EQ(spotter.ctcWordSpotConstrained(rows, {1, 2}, 0, 50), (Match{-0.5f, 20, 22}));
    // Frames are reported against all rows, not the window: the hit is 10 rows into it but comes
    // back as 40.
    EXPECT_EQ(spotter.ctcWordSpotConstrained(rows, {1, 2}, 30, 50), (Match{-2.0f, 40, 42}));
    EXPECT_EQ(spotter.ctcWordSpotConstrained(rows, {1, 2}, 40, 40), (Match{ctcKeywordSpotterMinusInfinity, 40, 40}));
    // An end before the start counts as an empty window placed at the start.
    EXPECT_EQ(spotter.ctcWordSpotConstrained(rows, {1, 2}, 45, 44), (Match{ctcKeywordSpotterMinusInfinity, 45, 45}));
    // Clamping the end to 50 leaves a single row, too few for two tokens.
    EXPECT_EQ(spotter.ctcWordSpotConstrained(rows, {1, 2}, 49, 60), (Match{ctcKeywordSpotterMinusInfinity, 49, 49}));  // one row
    EXPECT_EQ(spotter.ctcWordSpotConstrained(rows, {}, 0, 50), (Match{ctcKeywordSpotterMinusInfinity, 0, 0}));
    // Wildcards only: the total, undivided.
    EXPECT_EQ(spotter.ctcWordSpotConstrained(rows, {-1}, 0, 50).score, 0.0f);
}

}  // namespace
