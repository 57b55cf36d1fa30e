/*
 * Feeds chunks of per-frame speech probabilities to a DiarizerTimeline and compares the segments,
 * their activity and the frame counts with a table of cases. Each PassCase holds the thresholds,
 * pads and minimum lengths plus a list of Steps. The test body copies the settings into a config,
 * builds one timeline and plays the steps in order, so a later step depends on the state left by
 * the earlier ones. Expected segments are those returned by that step's call, not the whole
 * history.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "aurivox/diarizer/timeline/DiarizerTimeline.h"

using aurivox::DiarizerActivityType;
using aurivox::DiarizerSegment;
using aurivox::DiarizerTimeline;
using aurivox::DiarizerTimelineConfig;

namespace {

// Stands in for an invalid prediction. It does not hold a run open: 0.9, NaN, 0.9, 0.9, 0.1 gives
// segments 0-1 and 2-4.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Frames count from the start of the timeline, not of the chunk, and end is exclusive.
struct Expected {
    std::int64_t slot;
    std::int64_t start;
    std::int64_t end;
    // Mean over the speech frames alone: 0.8 and 0.9 give 0.85. Bridged gaps and pads do not
    // dilute it, so a segment with 0.1 frames inside it still expects 0.9.
    float activity;
};

// One addPredictions call and its outcome. Values are laid out frame by frame with one value per
// slot, so with two speakers 12 values are 6 frames.
struct Step {
    std::vector<float> finalized = {};
    std::vector<float> tentative = {};
    std::vector<Expected> finalizedSegments = {};
    std::vector<Expected> tentativeSegments = {};
    // Running total over all steps so far, whereas tentativeFrames covers this step alone because
    // each chunk replaces the previous tentative part.
    std::int64_t finalizedFrames = 0;
    std::int64_t tentativeFrames = 0;
};

// The defaults switch off padding, bridging and the minimum length, so a case names only the
// settings it is about. Designated initializers must follow the order of declaration, so
// reordering fields breaks the table.
struct PassCase {
    std::string name = {};
    std::vector<Step> steps = {};
    std::int64_t numSpeakers = 1;
    // A run starts strictly above onset and continues at or above offset. With 0.7 and 0.3, the
    // values 0.6, 0.8, 0.4, 0.2 give 1-3: 0.6 is too low to start, 0.4 is enough to continue.
    float onset = 0.5f;
    float offset = 0.5f;
    // Pads widen the emitted range: speech in frames 5 to 7 is 5-8, and with padOn 1 and padOff 2
    // it becomes 4-10.
    std::int64_t padOn = 0;
    std::int64_t padOff = 0;
    // Shortest run that is kept: with 3, a run of two frames is dropped and a run of three stays.
    std::int64_t minOn = 0;
    // Gaps up to this length are bridged: with 2, speech at 0-2 and 4-5 becomes one segment 0-5.
    std::int64_t minOff = 0;
    // With logits the mean is taken over log-odds: 0.75 becomes ln(0.75 / 0.25) = ln 3, about
    // 1.0986.
    DiarizerActivityType activity = DiarizerActivityType::sigmoids;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// Single-slot input, 0.1 for silence and 0.9 for speech. Indexes are not checked, so each must lie
// in 0 to count - 1.
std::vector<float> frames(std::int64_t count, std::initializer_list<std::int64_t> speaking) {
    std::vector<float> values(static_cast<std::size_t>(count), 0.1f);
    for (auto f : speaking) values[static_cast<std::size_t>(f)] = 0.9f;
    return values;
}

void expectSegments(const std::vector<DiarizerSegment>& actual, const std::vector<Expected>& expected,
                    bool finalized, const std::string& what) {
    // A size mismatch leaves this helper before the loop can index past the end, but the calling
    // test goes on with its other checks.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].speakerIndex, expected[i].slot) << what << " #" << i;
        EXPECT_EQ(actual[i].startFrame, expected[i].start) << what << " #" << i;
        EXPECT_EQ(actual[i].endFrame, expected[i].end) << what << " #" << i;
        EXPECT_FLOAT_EQ(actual[i].activity, expected[i].activity) << what << " #" << i;
        EXPECT_EQ(actual[i].isFinalized, finalized) << what << " #" << i;
        EXPECT_FLOAT_EQ(actual[i].frameDurationSeconds, 0.08f) << what << " #" << i;
    }
}

class SegmentPass : public ::testing::TestWithParam<PassCase> {};

}  // namespace

TEST_P(SegmentPass, EmitsTheSegmentsActivityAndFrameCounts) {
    const auto& c = GetParam();
    auto config = DiarizerTimelineConfig::makeDefault(c.numSpeakers, 0.08f);
    config.onsetThreshold = c.onset;
    config.offsetThreshold = c.offset;
    config.onsetPadFrames = c.padOn;
    config.offsetPadFrames = c.padOff;
    config.minFramesOn = c.minOn;
    config.minFramesOff = c.minOff;
    config.activityType = c.activity;
    DiarizerTimeline timeline(config);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const auto& step = c.steps[i];
        const auto update = timeline.addPredictions(step.finalized, step.tentative);
        const std::string what = "chunk " + std::to_string(i + 1);
        expectSegments(update.finalizedSegments, step.finalizedSegments, true, what + " finalized");
        expectSegments(update.tentativeSegments, step.tentativeSegments, false, what + " tentative");
        EXPECT_EQ(timeline.numFinalizedFrames(), step.finalizedFrames) << what;
        EXPECT_EQ(timeline.numTentativeFrames(), step.tentativeFrames) << what;
        EXPECT_EQ(update.chunkResult.finalizedFrameCount,
                  static_cast<std::int64_t>(step.finalized.size()) / c.numSpeakers) << what;
        EXPECT_EQ(update.chunkResult.tentativePredictions.size(), step.tentative.size()) << what;
        // The chunk must start where the finalized frames ended before it: a second chunk of 2
        // frames that brings the total to 4 starts at 2.
        EXPECT_EQ(update.chunkResult.startFrame, step.finalizedFrames - update.chunkResult.finalizedFrameCount);
    }
}

// A segment is finalized once later frames can no longer change it. With minOff 1, a run ending at
// 5 of 6 frames stays tentative, since the next run could still join it; with minOff 0 it is
// final. In the case carried over two chunks, frame 2 is first tentative and then arrives
// finalized, turning tentative 0-3 into finalized 0-3. Tentative frames do not feed the carried
// state: a tentative run 1-3 followed by finalized silence leaves no segment.
INSTANTIATE_TEST_SUITE_P(
    DiarizerTimeline, SegmentPass,
    ::testing::Values(
        PassCase{.name = "one run averaged over its speech frames",
                 .steps = {{.finalized = {0.2f, 0.8f, 0.9f, 0.3f, 0.1f},
                            .finalizedSegments = {{0, 1, 3, 0.85f}},
                            .finalizedFrames = 5}}},
        PassCase{.name = "a bridged gap reaching the horizon stays tentative",
                 .steps = {{.finalized = {0.9f, 0.9f, 0.1f, 0.1f, 0.9f, 0.1f},
                            .tentativeSegments = {{0, 0, 5, 0.9f}},
                            .finalizedFrames = 6}},
                 .minOff = 2},
        PassCase{.name = "a longer gap emits the earlier segment at the next run",
                 .steps = {{.finalized = {0.9f, 0.1f, 0.1f, 0.1f, 0.9f, 0.1f},
                            .finalizedSegments = {{0, 0, 1, 0.9f}},
                            .tentativeSegments = {{0, 4, 5, 0.9f}},
                            .finalizedFrames = 6}},
                 .minOff = 1},
        PassCase{.name = "minFramesOn 3 drops a run of two",
                 .steps = {{.finalized = frames(6, {1, 2}), .finalizedFrames = 6}},
                 .minOn = 3},
        PassCase{.name = "minFramesOn 3 keeps a run of three",
                 .steps = {{.finalized = frames(6, {1, 2, 3}),
                            .finalizedSegments = {{0, 1, 4, 0.9f}},
                            .finalizedFrames = 6}},
                 .minOn = 3},
        PassCase{.name = "a short run that reopened a segment is dropped and the segment restored",
                 .steps = {{.finalized = frames(12, {0, 1, 2, 5}),
                            .finalizedSegments = {{0, 0, 3, 0.9f}},
                            .finalizedFrames = 12}},
                 .minOn = 2,
                 .minOff = 3},
        PassCase{.name = "pads widen a run in a chunk of 20 frames",
                 .steps = {{.finalized = frames(20, {5, 6, 7}),
                            .finalizedSegments = {{0, 4, 10, 0.9f}},
                            .finalizedFrames = 20}},
                 .padOn = 1,
                 .padOff = 2},
        PassCase{.name = "pads push the end past the horizon of a chunk of 12 frames",
                 .steps = {{.finalized = frames(12, {5, 6, 7}),
                            .tentativeSegments = {{0, 4, 10, 0.9f}},
                            .finalizedFrames = 12}},
                 .padOn = 1,
                 .padOff = 2},
        PassCase{.name = "onset strictly above, offset at or above",
                 .steps = {{.finalized = {0.5f, 0.6f, 0.5f, 0.4f},
                            .finalizedSegments = {{0, 1, 3, 0.55f}},
                            .finalizedFrames = 4}}},
        PassCase{.name = "hysteresis between a high onset and a low offset",
                 .steps = {{.finalized = {0.6f, 0.8f, 0.4f, 0.2f},
                            .finalizedSegments = {{0, 1, 3, 0.6f}},
                            .finalizedFrames = 4}},
                 .onset = 0.7f,
                 .offset = 0.3f},
        PassCase{.name = "a run carried over two chunks",
                 .steps = {{.finalized = {0.9f, 0.9f},
                            .tentative = {0.9f},
                            .tentativeSegments = {{0, 0, 3, 0.9f}},
                            .finalizedFrames = 2,
                            .tentativeFrames = 1},
                           {.finalized = {0.9f, 0.1f}, .finalizedSegments = {{0, 0, 3, 0.9f}}, .finalizedFrames = 4}}},
        PassCase{.name = "a trailing run shorter than minFramesOn is left out",
                 .steps = {{.tentative = {0.9f, 0.9f}, .finalizedFrames = 0, .tentativeFrames = 2},
                           {.tentative = {0.9f, 0.9f, 0.9f},
                            .tentativeSegments = {{0, 0, 3, 0.9f}},
                            .finalizedFrames = 0,
                            .tentativeFrames = 3}},
                 .minOn = 3},
        PassCase{.name = "a short trailing run that reopened a segment ends at the segment",
                 .steps = {{.finalized = {0.9f, 0.9f, 0.9f, 0.1f},
                            .tentative = {0.1f, 0.9f},
                            .tentativeSegments = {{0, 0, 3, 0.9f}},
                            .finalizedFrames = 4,
                            .tentativeFrames = 2}},
                 .minOn = 2,
                 .minOff = 2},
        PassCase{.name = "tentative passes leave the slot state alone",
                 .steps = {{.finalized = {0.1f}, .tentative = {0.9f, 0.9f, 0.1f},
                            .tentativeSegments = {{0, 1, 3, 0.9f}},
                            .finalizedFrames = 1,
                            .tentativeFrames = 3},
                           {.finalized = {0.1f, 0.1f}, .finalizedFrames = 3}}},
        PassCase{.name = "not a number ends a run",
                 .steps = {{.finalized = {0.9f, notANumber, 0.9f, 0.9f, 0.1f},
                            .finalizedSegments = {{0, 0, 1, 0.9f}, {0, 2, 4, 0.9f}},
                            .finalizedFrames = 5}}},
        PassCase{.name = "segments come slot by slot",
                 .steps = {{.finalized = {0.9f, 0.1f, 0.9f, 0.8f, 0.1f, 0.8f, 0.1f, 0.1f, 0.9f, 0.1f, 0.1f, 0.1f},
                            .finalizedSegments = {{0, 0, 2, 0.9f}, {0, 4, 5, 0.9f}, {1, 1, 3, 0.8f}},
                            .finalizedFrames = 6}},
                 .numSpeakers = 2},
        PassCase{.name = "logits average log-odds",
                 .steps = {{.finalized = {0.1f, 0.75f, 0.75f, 0.1f},
                            .finalizedSegments = {{0, 1, 3, 1.0986123f}},
                            .finalizedFrames = 4}},
                 .activity = DiarizerActivityType::logits}),
    [](const ::testing::TestParamInfo<PassCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here and needs unique names, so
        // two cases must not differ in punctuation alone. The cast matters because isalnum is
        // undefined for negative char values.
        std::string name;
        for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });
