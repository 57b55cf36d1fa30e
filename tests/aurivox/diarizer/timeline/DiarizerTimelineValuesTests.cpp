/*
 * Checks the small value types around the timeline: its configuration, the activity scale,
 * segments, chunk results and the misalignment error. Times in seconds become whole frames by
 * dividing by the frame duration and rounding halves away from zero, and this rule is shared by
 * the configuration and by segments built from times. The tests also fix what happens at the
 * edges, such as a zero frame duration, empty segments and lookups outside a chunk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "aurivox/diarizer/timeline/DiarizerActivityType.h"
#include "aurivox/diarizer/timeline/DiarizerChunkResult.h"
#include "aurivox/diarizer/timeline/DiarizerSegment.h"
#include "aurivox/diarizer/timeline/DiarizerTimelineConfig.h"
#include "aurivox/diarizer/timeline/DiarizerTimelineError.h"

using aurivox::DiarizerActivityType;
using aurivox::DiarizerChunkResult;
using aurivox::DiarizerSegment;
using aurivox::DiarizerTimelineConfig;
using aurivox::DiarizerTimelineError;

TEST(DiarizerTimelineConfig, DefaultsAndPresets) {
    const auto config = DiarizerTimelineConfig::makeDefault(2, 0.08f);
    EXPECT_EQ(config.numSpeakers, 2);
    EXPECT_FLOAT_EQ(config.frameDurationSeconds, 0.08f);
    // Equal onset and offset thresholds mean there is no hysteresis by default, and zero padding
    // and minimum lengths leave runs as they are.
    EXPECT_FLOAT_EQ(config.onsetThreshold, 0.5f);
    EXPECT_FLOAT_EQ(config.offsetThreshold, 0.5f);
    EXPECT_EQ(config.onsetPadFrames, 0);
    EXPECT_EQ(config.offsetPadFrames, 0);
    EXPECT_EQ(config.minFramesOn, 0);
    EXPECT_EQ(config.minFramesOff, 0);
    // An absent limit means that all frames are stored; it is not the same as 0.
    EXPECT_FALSE(config.maxStoredFrames.has_value());
    EXPECT_EQ(config.activityType, DiarizerActivityType::sigmoids);
    EXPECT_TRUE(config.storeSegments);
    EXPECT_EQ(DiarizerTimelineConfig::sortformerDefault(), DiarizerTimelineConfig::makeDefault(4, 0.08f));
}

TEST(DiarizerTimelineConfig, FrameValuedMakerFillsAnAbsentSlotCountAndFrameDuration) {
    // An absent slot count becomes 1 and an absent frame duration 0.08 s. The four frame counts
    // all differ, so two swapped arguments would show up.
    const auto config = DiarizerTimelineConfig::withFrames(std::nullopt, std::nullopt, 0.6f, 0.4f, 1, 2, 3, 4,
                                                           DiarizerActivityType::logits, 7, false);
    EXPECT_EQ(config.numSpeakers, 1);
    EXPECT_FLOAT_EQ(config.frameDurationSeconds, 0.08f);
    EXPECT_FLOAT_EQ(config.onsetThreshold, 0.6f);
    EXPECT_FLOAT_EQ(config.offsetThreshold, 0.4f);
    EXPECT_EQ(config.onsetPadFrames, 1);
    EXPECT_EQ(config.offsetPadFrames, 2);
    EXPECT_EQ(config.minFramesOn, 3);
    EXPECT_EQ(config.minFramesOff, 4);
    EXPECT_EQ(config.activityType, DiarizerActivityType::logits);
    EXPECT_EQ(config.maxStoredFrames, 7);
    EXPECT_FALSE(config.storeSegments);
}

TEST(DiarizerTimelineConfig, SecondsValuedMakerConvertsWithTheDefaultFrameDuration) {
    // The four durations are onset padding, offset padding, minimum on and minimum off. An absent
    // frame duration is filled in before the division, so 0.08 s gives 1 frame and 0.16 s gives 2.
    const auto config = DiarizerTimelineConfig::withSeconds(3, std::nullopt, 0.5f, 0.5f, 0.08f, 0.16f, 0.2f, 0.04f,
                                                            DiarizerActivityType::sigmoids, std::nullopt, true);
    EXPECT_EQ(config.numSpeakers, 3);
    EXPECT_EQ(config.onsetPadFrames, 1);
    EXPECT_EQ(config.offsetPadFrames, 2);
    EXPECT_EQ(config.minFramesOn, 3);   // 2.5 rounds away from zero
    EXPECT_EQ(config.minFramesOff, 1);  // 0.5 likewise
}

TEST(DiarizerTimelineConfig, SecondsRoundHalfAwayFromZeroAndReadBackAsWholeFrames) {
    // Only whole frames are stored, so a getter may not return what was set: 0.2 / 0.08 = 2.5
    // becomes 3 frames and reads back as 0.24 s. A ratio of 1.375 goes down to 1. Negative values
    // are not clamped: -1.5 becomes -2.
    const struct {
        float seconds;
        std::int64_t frames;
        float readBack;
    } cases[] = {
        {0.2f, 3, 0.24f}, {0.12f, 2, 0.16f}, {0.11f, 1, 0.08f}, {-0.12f, -2, -0.16f}, {0.0f, 0, 0.0f},
    };
    for (const auto& c : cases) {
        auto config = DiarizerTimelineConfig::makeDefault(1, 0.08f);
        config.setMinDurationOn(c.seconds);
        config.setMinDurationOff(c.seconds);
        config.setOnsetPadSeconds(c.seconds);
        config.setOffsetPadSeconds(c.seconds);
        EXPECT_EQ(config.minFramesOn, c.frames) << c.seconds;
        EXPECT_EQ(config.minFramesOff, c.frames) << c.seconds;
        EXPECT_EQ(config.onsetPadFrames, c.frames) << c.seconds;
        EXPECT_EQ(config.offsetPadFrames, c.frames) << c.seconds;
        EXPECT_FLOAT_EQ(config.minDurationOn(), c.readBack) << c.seconds;
        EXPECT_FLOAT_EQ(config.minDurationOff(), c.readBack) << c.seconds;
        EXPECT_FLOAT_EQ(config.onsetPadSeconds(), c.readBack) << c.seconds;
        EXPECT_FLOAT_EQ(config.offsetPadSeconds(), c.readBack) << c.seconds;
    }
}

TEST(DiarizerTimelineConfig, ASecondsValueThatCannotBecomeFramesIsRefused) {
    // Dividing by a frame duration of zero gives no finite frame count, so the setter throws.
    auto config = DiarizerTimelineConfig::makeDefault(1, 0.0f);
    EXPECT_THROW(config.setMinDurationOn(0.2f), std::invalid_argument);
    // The field can be changed after construction, so the setters must cope with extreme values:
    // 1e10 / 1e-30 is 1e40, far more than a 64-bit count can hold.
    config.frameDurationSeconds = 1e-30f;
    EXPECT_THROW(config.setOnsetPadSeconds(1e10f), std::invalid_argument);
    // A refused value leaves the field as it was.
    EXPECT_EQ(config.minFramesOn, 0);
    EXPECT_EQ(config.onsetPadFrames, 0);
}

TEST(DiarizerActivityType, LogitsAreClampedLogOddsAndSigmoidsTheValueItself) {
    // The input is a probability even for logits; the function turns it into ln(p / (1 - p)),
    // which is 0 at 0.5 and ln(0.75 / 0.25) = ln 3 at 0.75.
    const auto logits = aurivox::evaluationFunction(DiarizerActivityType::logits);
    const auto sigmoids = aurivox::evaluationFunction(DiarizerActivityType::sigmoids);
    EXPECT_EQ(logits(0.5f), 0.0f);
    // The probability is first clamped to 0.000001 to 0.999999. Without this, 0 and 1 would give
    // infinities, and -3 would have no logarithm.
    EXPECT_EQ(logits(0.0f), logits(0.000001f));
    EXPECT_EQ(logits(-3.0f), logits(0.000001f));
    EXPECT_EQ(logits(1.0f), logits(0.999999f));
    EXPECT_TRUE(std::isfinite(logits(1.0f)));
    EXPECT_NEAR(logits(0.000001f), -13.8155f, 1e-3);
    EXPECT_FLOAT_EQ(logits(0.75f), std::log(3.0f));
    EXPECT_EQ(sigmoids(0.3f), 0.3f);
    // The sigmoid variant passes values through unclamped, even above 1.
    EXPECT_EQ(sigmoids(1.5f), 1.5f);
}

TEST(DiarizerSegment, EqualityAndOrderLookAtStartEndAndSlotOnly) {
    const DiarizerSegment a(1, 10, 20, true, 0.08f, 0.9f);
    const DiarizerSegment b(1, 10, 20, false, 0.1f, 0.2f);
    // Each segment gets its own id, so equal segments can still be different ones. Use the id
    // where identity matters; the flag, frame duration and activity play no part in comparisons
    // either.
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a < b);
    EXPECT_TRUE(a <= b);
    const DiarizerSegment laterStart(0, 11, 12, true, 0.08f, 0);
    const DiarizerSegment laterEnd(0, 10, 21, true, 0.08f, 0);
    const DiarizerSegment higherSlot(2, 10, 20, true, 0.08f, 0);
    EXPECT_LT(a, laterStart);
    EXPECT_LT(a, laterEnd);
    EXPECT_LT(a, higherSlot);
    // The start decides before the end: 11 sorts after 10 although this segment ends at 12 and the
    // other at 21. The slot counts only when both frames tie.
    EXPECT_GT(laterStart, laterEnd);
    EXPECT_GE(higherSlot, a);
    EXPECT_NE(a, higherSlot);
}

TEST(DiarizerSegment, ComputedValuesAndLabel) {
    const DiarizerSegment segment(0, 5, 15, true, 0.08f, 0.5f);
    // The end frame is exclusive, so the length is 15 - 5 = 10 frames, or 0.8 s. The start and end
    // times are 5 * 0.08 and 15 * 0.08.
    EXPECT_EQ(segment.length(), 10);
    EXPECT_FLOAT_EQ(segment.duration(), 0.8f);
    EXPECT_FLOAT_EQ(segment.startTime(), 0.4f);
    EXPECT_FLOAT_EQ(segment.endTime(), 1.2f);
    EXPECT_EQ(segment.speakerLabel(), "Speaker 0");
    EXPECT_EQ(DiarizerSegment(12, 0, 1, true, 0.08f, 0).speakerLabel(), "Speaker 12");
}

TEST(DiarizerSegment, FromTimesRoundsHalfAwayFromZero) {
    // Each boundary is rounded on its own.
    const auto segment = DiarizerSegment::fromTimes(1, 0.2f, 0.44f, false, 0.08f, 0.3f);
    EXPECT_EQ(segment.startFrame, 3);  // 2.5
    EXPECT_EQ(segment.endFrame, 6);    // 5.5
    EXPECT_FALSE(segment.isFinalized);
    EXPECT_FLOAT_EQ(segment.activity, 0.3f);
    // As in the configuration, a zero frame duration can't be converted and is refused.
    EXPECT_THROW(DiarizerSegment::fromTimes(0, 1.0f, 2.0f, true, 0.0f, 0), std::invalid_argument);
}

TEST(DiarizerSegment, TouchingSegmentsOverlap) {
    const DiarizerSegment a(0, 10, 20, true, 0.08f, 0);
    // Although end frames are exclusive, sharing the boundary 20 counts as overlap, in either
    // direction. A gap of one frame, 20 to 21 or 9 to 10, does not.
    EXPECT_TRUE(a.overlaps(DiarizerSegment(0, 20, 30, true, 0.08f, 0)));
    EXPECT_TRUE(DiarizerSegment(0, 20, 30, true, 0.08f, 0).overlaps(a));
    // Slots are ignored: a segment of slot 3 overlaps one of slot 0.
    EXPECT_TRUE(a.overlaps(DiarizerSegment(3, 12, 14, true, 0.08f, 0)));
    EXPECT_FALSE(a.overlaps(DiarizerSegment(0, 21, 30, true, 0.08f, 0)));
    EXPECT_FALSE(a.overlaps(DiarizerSegment(0, 0, 9, true, 0.08f, 0)));
}

TEST(DiarizerSegment, AbsorbWeighsActivityByLength) {
    DiarizerSegment target(0, 0, 10, false, 0.08f, 0.5f);
    const auto id = target.id;
    // Both segments are 10 frames long, so the activity becomes (0.5 * 10 + 0.9 * 10) / 20 = 0.7.
    // Apart from the range and the activity, the target keeps its own values, including id, slot
    // and flag.
    target.absorb(DiarizerSegment(1, 10, 20, true, 0.1f, 0.9f));
    EXPECT_EQ(target.startFrame, 0);
    EXPECT_EQ(target.endFrame, 20);
    EXPECT_FLOAT_EQ(target.activity, 0.7f);
    EXPECT_EQ(target.id, id);
    EXPECT_EQ(target.speakerIndex, 0);
    EXPECT_FALSE(target.isFinalized);
    EXPECT_FLOAT_EQ(target.frameDurationSeconds, 0.08f);

    DiarizerSegment empty(0, 5, 5, true, 0.08f, 0.4f);
    // Both lengths are 0, so there is no weight to divide by and the activity becomes 0 instead of
    // NaN. The range still grows to cover 5 to 7.
    empty.absorb(DiarizerSegment(0, 7, 7, true, 0.08f, 0.8f));
    EXPECT_EQ(empty.activity, 0.0f);
    EXPECT_EQ(empty.startFrame, 5);
    EXPECT_EQ(empty.endFrame, 7);
}

TEST(DiarizerSegment, ExtendOnlyWidens) {
    DiarizerSegment segment(0, 10, 20, true, 0.08f, 0);
    // An end before the current one, or a start after it, changes nothing, so calls can come in
    // any order without shrinking the segment.
    segment.extendEnd(15);
    segment.extendStart(12);
    EXPECT_EQ(segment.startFrame, 10);
    EXPECT_EQ(segment.endFrame, 20);
    segment.extendEnd(25);
    segment.extendStart(4);
    EXPECT_EQ(segment.startFrame, 4);
    EXPECT_EQ(segment.endFrame, 25);
}

TEST(DiarizerChunkResult, LookupsReadChunkLocalFramesAndGiveZeroOutside) {
    std::vector<float> finalized(20);
    for (std::size_t i = 0; i < finalized.size(); ++i) finalized[i] = static_cast<float>(i) / 100;
    // The 20 values are 5 frames of 4 slots, and the tentative frames begin at 40 + 5 = 45.
    const DiarizerChunkResult chunk(40, finalized, 5, {0.7f, 0.8f, 0.9f, 0.6f}, 1);
    EXPECT_EQ(chunk.tentativeStartFrame(), 45);
    // The arguments are slot, frame within the chunk and slot count. The chunk's start at 40 is
    // not subtracted, and the value read is index 4 * 4 + 1 = 17.
    EXPECT_FLOAT_EQ(chunk.probability(1, 4, 4), 0.17f);
    // Frame 5 and slot 4 are one past the end. The answer is 0 here, whereas the timeline's own
    // lookups give NaN, so a 0 from a chunk may be a real value or a miss.
    EXPECT_EQ(chunk.probability(1, 5, 4), 0.0f);
    EXPECT_EQ(chunk.probability(4, 0, 4), 0.0f);
    EXPECT_FLOAT_EQ(chunk.tentativeProbability(2, 0, 4), 0.9f);
    EXPECT_EQ(chunk.tentativeProbability(0, 1, 4), 0.0f);
    // A count that claims more frames than the array holds reads 0, not past the array.
    const DiarizerChunkResult inconsistent(0, {0.5f}, 3, {}, 2);
    EXPECT_EQ(inconsistent.probability(0, 2, 1), 0.0f);
    EXPECT_EQ(inconsistent.tentativeProbability(0, 1, 1), 0.0f);
}

TEST(DiarizerTimelineError, DescriptionsCarryTheCountAndTheSlotCount) {
    const auto finalized = DiarizerTimelineError::misalignedFinalizedPredictions(5, 2);
    EXPECT_STREQ(finalized.what(),
                 "The number of finalized predictions (5) isn't a multiple of the speaker count (2).");
    // Both accessors give the same text, so handlers that catch the base exception lose nothing of
    // the message.
    EXPECT_EQ(finalized.errorDescription(), finalized.what());
    EXPECT_EQ(finalized.errorCase(), DiarizerTimelineError::Case::misalignedFinalizedPredictions);
    EXPECT_EQ(finalized.count(), 5);
    EXPECT_EQ(finalized.numSpeakers(), 2);
    // Another slot count than above shows that the text is built from the arguments.
    const auto tentative = DiarizerTimelineError::misalignedTentativePredictions(3, 4);
    EXPECT_STREQ(tentative.what(),
                 "The number of tentative predictions (3) isn't a multiple of the speaker count (4).");
    EXPECT_EQ(tentative.errorCase(), DiarizerTimelineError::Case::misalignedTentativePredictions);
}
