/*
 * Feeds a timeline chunks of per-slot speech values and checks the segments, speakers and frame
 * counts that come out. Finalized frames add to a running count, while tentative frames are
 * numbered after them and are replaced by the next chunk. Segments are stored on speakers keyed by
 * slot; the speakers are shared objects, so a pointer fetched earlier shows what later chunks do
 * to it. Snapshots carry predictions, the finalized frame count, speaker state and one scratch per
 * slot, and the rollback, refusal and copy tests compare these to see that segmentation stands at
 * the same point.
 */
#include "aurivox/diarizer/timeline/DiarizerTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "aurivox/diarizer/timeline/DiarizerTimelineError.h"

using aurivox::DiarizerChunkResult;
using aurivox::DiarizerSegment;
using aurivox::DiarizerSpeaker;
using aurivox::DiarizerTimeline;
using aurivox::DiarizerTimelineConfig;
using aurivox::DiarizerTimelineError;

namespace {

// Frames last 0.08 s. The defaults use a threshold of 0.5 with no padding or minimum lengths, so
// segments in these tests follow the speaking frames exactly.
DiarizerTimelineConfig config(std::int64_t numSpeakers) { return DiarizerTimelineConfig::makeDefault(numSpeakers, 0.08f); }

// Frame-major values for `frames` frames of `slots` slots; the listed (frame, slot) pairs speak.
std::vector<float> grid(std::int64_t frames, std::int64_t slots,
                        std::initializer_list<std::pair<std::int64_t, std::int64_t>> speaking) {
    // Quiet cells get 0.1 and speaking cells 0.9, on either side of the default threshold of 0.5.
    // With 3 slots, the pair (1, 2) lands at index 1 * 3 + 2 = 5.
    std::vector<float> values(static_cast<std::size_t>(frames * slots), 0.1f);
    for (auto [f, s] : speaking) values[static_cast<std::size_t>(f * slots + s)] = 0.9f;
    return values;
}

// Builds an expected value for comparisons only. Segment equality looks at start, end and slot, so
// the finalized flag and the 0.9 activity given here are never checked by it; a test that cares
// about the flag has to read isFinalized itself.
DiarizerSegment timelineSegment(std::int64_t slot, std::int64_t start, std::int64_t end) {
    return DiarizerSegment(slot, start, end, true, 0.08f, 0.9f);
}

}  // namespace

TEST(DiarizerTimeline, TheFirstSegmentOfASlotCreatesItsSpeaker) {
    DiarizerTimeline timeline(config(3));
    EXPECT_FALSE(timeline.hasSegments());
    // Slot 2 speaks in frames 1 and 2, and the quiet frame 3 closes the run. The end frame is
    // exclusive, which gives [1, 3).
    const auto update = timeline.addPredictions(grid(4, 3, {{1, 2}, {2, 2}}), {});
    ASSERT_EQ(update.finalizedSegments.size(), 1u);
    const auto speakers = timeline.speakers();
    ASSERT_EQ(speakers.size(), 1u);
    const auto& speaker = speakers.at(2);
    EXPECT_EQ(speaker->index, 2);
    EXPECT_FALSE(speaker->name.has_value());
    EXPECT_EQ(speaker->finalizedSegments(), std::vector{timelineSegment(2, 1, 3)});
    EXPECT_TRUE(speaker->finalizedSegments()[0].isFinalized);
    // Equality ignores ids, so this separate check is what shows that the update and the speaker
    // report the same segment.
    EXPECT_EQ(speaker->finalizedSegments()[0].id, update.finalizedSegments[0].id);
    EXPECT_TRUE(timeline.hasSegments());
}

TEST(DiarizerTimeline, WithoutStoredSegmentsSpeakersStayEmptyWhileUpdatesCarrySegments) {
    auto settings = config(3);
    settings.storeSegments = false;
    DiarizerTimeline timeline(settings);
    // Tentative frames are numbered after the 4 finalized ones, so tentative frame 0 of slot 0 is
    // timeline frame 4 and its segment is [4, 5).
    const auto update = timeline.addPredictions(grid(4, 3, {{1, 2}, {2, 2}}), grid(2, 3, {{0, 0}}));
    EXPECT_EQ(update.finalizedSegments, std::vector{timelineSegment(2, 1, 3)});
    EXPECT_EQ(update.tentativeSegments, std::vector{timelineSegment(0, 4, 5)});
    EXPECT_TRUE(timeline.speakers().empty());
    EXPECT_FALSE(timeline.hasSegments());
}

TEST(DiarizerTimeline, EachChunkReplacesTheSpeakersTentativeSegments) {
    DiarizerTimeline timeline(config(1));
    // Frame 0 is finalized as quiet, and the tentative frames 1 and 2 speak, which gives [1, 3).
    timeline.addPredictions({0.1f}, {0.9f, 0.9f});
    const auto speaker = timeline.speakers().at(0);
    EXPECT_EQ(speaker->tentativeSegments(), std::vector{timelineSegment(0, 1, 3)});
    // Only frame 0 was finalized before, so this chunk finalizes frame 1 and covers frames 2 to 5
    // tentatively. Frames 3, 4 and 5 speak, giving [3, 6), and the earlier [1, 3) must vanish
    // rather than pile up.
    timeline.addPredictions({0.1f}, {0.1f, 0.9f, 0.9f, 0.9f});
    EXPECT_EQ(speaker->tentativeSegments(), std::vector{timelineSegment(0, 3, 6)});
    EXPECT_EQ(timeline.numFrames(), 6);
    // Two finalized frames of 0.08 s make 0.16 s and four tentative ones 0.32 s; the total covers
    // both.
    EXPECT_FLOAT_EQ(timeline.finalizedDuration(), 0.16f);
    EXPECT_FLOAT_EQ(timeline.tentativeDuration(), 0.32f);
    EXPECT_FLOAT_EQ(timeline.duration(), 0.48f);
}

namespace {

// Pairs an entry point with the name printed on failure. The arrays are passed by value, so an
// operation can't alter the table row that the next operation will use.
struct Misaligned {
    const char* operation;
    std::function<void(DiarizerTimeline&, std::vector<float>, std::vector<float>)> apply;
};

}  // namespace

// Whatever the operation, a misaligned array is refused before anything changes.
TEST(DiarizerTimeline, MisalignedArraysAreRefusedWithNothingChanged) {
    const Misaligned operations[] = {
        {"addPredictions", [](DiarizerTimeline& t, auto f, auto p) { t.addPredictions(f, p); }},
        {"addChunk",
         [](DiarizerTimeline& t, auto f, auto p) {
             // Integer division hides the misfit in the counts: 5 values give 2 frames. The
             // refusal therefore has to come from the array's size, not from the frame count the
             // chunk claims.
             const auto frames = static_cast<std::int64_t>(f.size() / 2);
             const auto tentative = static_cast<std::int64_t>(p.size() / 2);
             t.addChunk(DiarizerChunkResult(t.numFinalizedFrames(), f, frames, p, tentative));
         }},
        {"rebuild", [](DiarizerTimeline& t, auto f, auto p) { t.rebuild(f, p, false, true); }},
    };
    // In the first row both arrays are misaligned and the finalized one is expected in the error,
    // so the finalized array has to be checked first. In the second row 4 values fit 2 slots,
    // which lets the check reach the tentative array.
    const struct {
        std::vector<float> finalized;
        std::vector<float> tentative;
        DiarizerTimelineError::Case errorCase;
        std::int64_t count;
        const char* text;
    } arrays[] = {
        {std::vector<float>(5, 0.9f), std::vector<float>(3, 0.9f),
         DiarizerTimelineError::Case::misalignedFinalizedPredictions, 5,
         "The number of finalized predictions (5) isn't a multiple of the speaker count (2)."},
        {std::vector<float>(4, 0.9f), std::vector<float>(3, 0.9f),
         DiarizerTimelineError::Case::misalignedTentativePredictions, 3,
         "The number of tentative predictions (3) isn't a multiple of the speaker count (2)."},
    };
    for (const auto& operation : operations) {
        for (const auto& a : arrays) {
            DiarizerTimeline timeline(config(2));
            // Gives the timeline something to lose: a finalized segment [0, 2) in slot 0 and a
            // tentative one [3, 4) in slot 1. On an empty timeline, a change made before the
            // refusal could go unnoticed.
            timeline.addPredictions(grid(3, 2, {{0, 0}, {1, 0}}), grid(1, 2, {{0, 1}}));
            const auto before = timeline.takeSnapshot();
            try {
                operation.apply(timeline, a.finalized, a.tentative);
                // Records the failure without leaving the loop, so the state comparison below
                // still runs for an operation that failed to throw.
                ADD_FAILURE() << operation.operation << " accepted a misaligned array";
            } catch (const DiarizerTimelineError& error) {
                EXPECT_EQ(error.errorCase(), a.errorCase) << operation.operation;
                EXPECT_EQ(error.count(), a.count) << operation.operation;
                EXPECT_EQ(error.numSpeakers(), 2) << operation.operation;
                EXPECT_STREQ(error.what(), a.text) << operation.operation;
            }
            const auto after = timeline.takeSnapshot();
            EXPECT_EQ(after.finalizedPredictions, before.finalizedPredictions) << operation.operation;
            EXPECT_EQ(after.tentativePredictions, before.tentativePredictions) << operation.operation;
            EXPECT_EQ(after.numFinalizedFrames, before.numFinalizedFrames) << operation.operation;
            // The scratches hold the segmenter's state per slot. A difference here would show up
            // only in later chunks, which is why they are compared along with the visible data.
            EXPECT_EQ(after.scratches, before.scratches) << operation.operation;
            ASSERT_EQ(after.speakers.size(), before.speakers.size()) << operation.operation;
            for (const auto& [slot, entry] : before.speakers) {
                EXPECT_EQ(after.speakers.at(slot).finalizedSegments, entry.finalizedSegments);
                EXPECT_EQ(after.speakers.at(slot).tentativeSegments, entry.tentativeSegments);
            }
        }
    }
    // The replaying constructors refuse the same input: 5 values don't divide by 2 slots, and in
    // the next call 4 do but the 3 tentative values don't.
    EXPECT_THROW(DiarizerTimeline(std::vector<float>(5), config(2), true), DiarizerTimelineError);
    EXPECT_THROW(DiarizerTimeline(std::vector<float>(4), std::vector<float>(3), config(2), false),
                 DiarizerTimelineError);
}

TEST(DiarizerTimeline, MaxStoredFramesKeepsTheMostRecentFramesAndOlderOnesReadAsNaN) {
    auto settings = config(2);
    settings.maxStoredFrames = 10;
    DiarizerTimeline timeline(settings);
    std::vector<float> values(50);
    // With 2 slots, the value of a slot in a frame is (frame * 2 + slot) / 100, so each expected
    // number below tells exactly which cell was read.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i) / 100;
    // 25 frames in three chunks: 8, 12 and 5.
    timeline.addPredictions(std::vector<float>(values.begin(), values.begin() + 16), {});
    timeline.addPredictions(std::vector<float>(values.begin() + 16, values.begin() + 40), {});
    timeline.addPredictions(std::vector<float>(values.begin() + 40, values.end()), {0.7f, 0.8f});
    // The count goes on past the limit: 25 frames were finalized though only 10 are kept, that is
    // 20 values for 2 slots. Frame numbers stay absolute, and the stored window is frames 15 to
    // 24.
    EXPECT_EQ(timeline.numFinalizedFrames(), 25);
    EXPECT_EQ(timeline.finalizedPredictions().size(), 20u);
    EXPECT_FLOAT_EQ(timeline.probability(0, 15), 0.30f);
    EXPECT_FLOAT_EQ(timeline.probability(1, 24), 0.49f);
    // NaN marks a value that can't be read, which sets it apart from a real probability of 0.
    // Frame 14 has just been dropped, frame 25 is not finalized yet, and slot 2 doesn't exist.
    EXPECT_TRUE(std::isnan(timeline.probability(0, 14)));
    EXPECT_TRUE(std::isnan(timeline.probability(0, 25)));
    EXPECT_TRUE(std::isnan(timeline.probability(2, 20)));
    // Tentative lookups take timeline frame numbers too. The single tentative frame is number 25,
    // so both 24 and 26 give NaN.
    EXPECT_FLOAT_EQ(timeline.tentativeProbability(1, 25), 0.8f);
    EXPECT_TRUE(std::isnan(timeline.tentativeProbability(0, 24)));
    EXPECT_TRUE(std::isnan(timeline.tentativeProbability(0, 26)));
}

TEST(DiarizerTimeline, MaxStoredFramesZeroKeepsNoPredictions) {
    auto settings = config(1);
    // Zero is a real limit and differs from an absent one, which keeps everything.
    settings.maxStoredFrames = 0;
    DiarizerTimeline timeline(settings);
    // Segmentation works on the incoming values and doesn't need them stored, so frames 0 and 1
    // still give [0, 2).
    const auto update = timeline.addPredictions({0.9f, 0.9f, 0.1f}, {0.9f});
    EXPECT_EQ(update.finalizedSegments, std::vector{timelineSegment(0, 0, 2)});
    EXPECT_TRUE(timeline.finalizedPredictions().empty());
    EXPECT_TRUE(std::isnan(timeline.probability(0, 0)));
    EXPECT_TRUE(std::isnan(timeline.probability(0, 2)));
    // Promoting the tentative frame raises the count from 3 to 4, but the limit holds here as well
    // and nothing is stored.
    timeline.finalize();
    EXPECT_TRUE(timeline.finalizedPredictions().empty());
    EXPECT_EQ(timeline.numFinalizedFrames(), 4);
}

TEST(DiarizerTimeline, UnlimitedStorageReadsEveryFinalizedFrame) {
    DiarizerTimeline timeline(config(2));
    timeline.addPredictions({0.1f, 0.2f, 0.3f, 0.4f}, {});
    timeline.addPredictions({0.5f, 0.6f}, {});
    EXPECT_FLOAT_EQ(timeline.probability(0, 0), 0.1f);
    // Frame 2 came with the second chunk. In the joined array slot 1 of that frame is index 2 * 2
    // + 1 = 5, the value 0.6.
    EXPECT_FLOAT_EQ(timeline.probability(1, 2), 0.6f);
    EXPECT_TRUE(std::isnan(timeline.probability(0, 3)));
}

TEST(DiarizerTimeline, FinalizePromotesTentativeFramesAndSegmentsWithoutMarkingThemFinal) {
    DiarizerTimeline timeline(config(1));
    // The run starts in tentative frame 2 and no quiet frame ends it, so its segment [2, 5) is
    // provisional.
    const auto update = timeline.addPredictions({0.1f, 0.1f}, {0.9f, 0.9f, 0.9f});
    ASSERT_EQ(update.tentativeSegments, std::vector{timelineSegment(0, 2, 5)});
    const auto before = timeline.takeSnapshot();
    timeline.finalize();
    EXPECT_EQ(timeline.numFinalizedFrames(), 5);
    EXPECT_EQ(timeline.numTentativeFrames(), 0);
    EXPECT_TRUE(timeline.tentativePredictions().empty());
    EXPECT_EQ(timeline.finalizedPredictions(), (std::vector<float>{0.1f, 0.1f, 0.9f, 0.9f, 0.9f}));
    const auto speaker = timeline.speakers().at(0);
    ASSERT_EQ(speaker->finalizedSegmentCount(), 1);
    EXPECT_EQ(speaker->finalizedSegments()[0], timelineSegment(0, 2, 5));
    // The segment moves to the finalized list but keeps its flag. Code that needs to know whether
    // a segment was settled by finalized frames must read the flag, not the list it is in.
    EXPECT_FALSE(speaker->finalizedSegments()[0].isFinalized);
    EXPECT_EQ(speaker->tentativeSegmentCount(), 0);
    // Finalize moves frames and segments without running the segmenter over the promoted values,
    // so the per-slot state stays as the last chunk left it.
    EXPECT_EQ(timeline.takeSnapshot().scratches, before.scratches);
}

TEST(DiarizerTimeline, ResetByFlag) {
    DiarizerTimeline timeline(config(2));
    // Slot 1 has a speaker before it has speech. Its first segment is then added to that speaker,
    // so the name survives.
    timeline.upsertSpeaker(std::string("Ana"), 1);
    timeline.addPredictions(grid(3, 2, {{0, 0}, {0, 1}}), grid(1, 2, {{0, 0}}));
    const auto ana = timeline.speakers().at(1);
    timeline.reset(true);
    EXPECT_EQ(timeline.numFrames(), 0);
    EXPECT_TRUE(timeline.finalizedPredictions().empty());
    // One default scratch per slot means no run is carried across the reset; the next chunk starts
    // clean at frame 0.
    EXPECT_EQ(timeline.takeSnapshot().scratches, std::vector<DiarizerTimeline::SegmentScratch>(2));
    ASSERT_EQ(timeline.speakers().size(), 2u);
    // Keeping a speaker keeps the object itself, so pointers held by callers stay valid. Only its
    // segments are emptied.
    EXPECT_EQ(timeline.speakers().at(1), ana);
    EXPECT_EQ(ana->name, "Ana");
    EXPECT_FALSE(timeline.hasSegments());
    timeline.reset(false);
    EXPECT_TRUE(timeline.speakers().empty());
}

TEST(DiarizerTimeline, ResetByPredicateAsksEverySpeakerBeforeEmptyingTheKeptOnes) {
    DiarizerTimeline timeline(config(3));
    timeline.upsertSpeaker(std::string("Ana"), 2);
    // Slots 0 and 2 speak in frame 0. Bo is placed in slot 1 without ever speaking, which makes
    // slot 1 the one that the predicate rejects.
    timeline.addPredictions(grid(2, 3, {{0, 0}, {0, 2}}), {});
    timeline.upsertSpeaker(std::string("Bo"), 1);
    std::vector<std::int64_t> asked;
    // Returning true keeps the speaker. This predicate reads the segments, so it has to be asked
    // while they are still there; once they are emptied, hasSegments would be false for everybody.
    // Slots are asked in ascending order, not in the order they were filled.
    timeline.reset([&](const DiarizerSpeaker& speaker) {
        asked.push_back(speaker.index);
        return speaker.hasSegments();  // the speakers that have spoken: slots 0 and 2
    });
    EXPECT_EQ(asked, (std::vector<std::int64_t>{0, 1, 2}));
    const auto speakers = timeline.speakers();
    ASSERT_EQ(speakers.size(), 2u);
    EXPECT_TRUE(speakers.contains(0));
    EXPECT_EQ(speakers.at(2)->name, "Ana");
    EXPECT_FALSE(timeline.hasSegments());
    EXPECT_EQ(timeline.numFinalizedFrames(), 0);
}

TEST(DiarizerTimeline, RebuildReplaysWholeArraysFromFrameZero) {
    DiarizerTimeline timeline(config(1));
    timeline.upsertSpeaker(std::string("Ana"), 0);
    // Leaves 3 finalized frames and a segment [0, 2), both of which the rebuild has to discard
    // instead of continuing from frame 3.
    timeline.addPredictions({0.9f, 0.9f, 0.1f}, {});
    const auto ana = timeline.speakers().at(0);

    // Speakers are kept and the input is not complete. Frame 1 gives the finalized [1, 2). The run
    // from frame 3 is still open at the end of the finalized array and ends in the tentative part,
    // so [3, 5) stays tentative.
    const auto update = timeline.rebuild({0.1f, 0.9f, 0.1f, 0.9f}, {0.9f, 0.1f}, true, false);
    EXPECT_EQ(update.finalizedSegments, std::vector{timelineSegment(0, 1, 2)});
    EXPECT_EQ(update.tentativeSegments, std::vector{timelineSegment(0, 3, 5)});
    EXPECT_EQ(update.chunkResult.startFrame, 0);
    EXPECT_EQ(update.chunkResult.finalizedFrameCount, 4);
    EXPECT_EQ(update.chunkResult.tentativeFrameCount, 2);
    EXPECT_EQ(timeline.numFinalizedFrames(), 4);
    EXPECT_EQ(timeline.numTentativeFrames(), 2);
    EXPECT_EQ(timeline.speakers().at(0), ana);
    EXPECT_EQ(ana->finalizedSegments(), std::vector{timelineSegment(0, 1, 2)});
    EXPECT_EQ(ana->tentativeSegments(), std::vector{timelineSegment(0, 3, 5)});

    // Now the speakers are dropped and the input is complete. The tentative frames are promoted,
    // so the timeline counts 4 + 2 = 6 finalized frames, while the chunk result still describes
    // the arrays as they were passed.
    const auto complete = timeline.rebuild({0.1f, 0.9f, 0.1f, 0.9f}, {0.9f, 0.1f}, false, true);
    EXPECT_EQ(complete.chunkResult.finalizedFrameCount, 4);
    EXPECT_EQ(timeline.numFinalizedFrames(), 6);
    EXPECT_EQ(timeline.numTentativeFrames(), 0);
    const auto rebuilt = timeline.speakers().at(0);
    // Without keeping, slot 0 gets a new speaker object with no name. The old pointer no longer
    // belongs to the timeline.
    EXPECT_NE(rebuilt, ana);
    EXPECT_FALSE(rebuilt->name.has_value());
    EXPECT_EQ(rebuilt->finalizedSegments(), (std::vector{timelineSegment(0, 1, 2), timelineSegment(0, 3, 5)}));
}

TEST(DiarizerTimeline, ReplayingConstructorsMatchRebuild) {
    const std::vector<float> finalized{0.1f, 0.9f, 0.1f, 0.9f};
    const std::vector<float> tentative{0.9f, 0.1f};
    DiarizerTimeline rebuilt(config(1));
    rebuilt.rebuild(finalized, tentative, false, false);
    const DiarizerTimeline replayed(finalized, tentative, config(1), false);
    EXPECT_EQ(replayed.numFinalizedFrames(), rebuilt.numFinalizedFrames());
    EXPECT_EQ(replayed.tentativePredictions(), rebuilt.tentativePredictions());
    // Equal scratches mean that both timelines would treat the next chunk alike, including the run
    // still open from frame 3.
    EXPECT_EQ(replayed.takeSnapshot().scratches, rebuilt.takeSnapshot().scratches);
    EXPECT_EQ(replayed.speakers().at(0)->tentativeSegments(), rebuilt.speakers().at(0)->tentativeSegments());

    const DiarizerTimeline all(finalized, config(1), true);
    EXPECT_EQ(all.numFinalizedFrames(), 4);
    EXPECT_EQ(all.numTentativeFrames(), 0);
    // The run still open at the end is closed by the trailing pass and then finalized.
    EXPECT_EQ(all.speakers().at(0)->finalizedSegments(), (std::vector{timelineSegment(0, 1, 2), timelineSegment(0, 3, 4)}));
}

TEST(DiarizerTimeline, RollbackRemovesOrKeepsASpeakerThatAppearedLater) {
    for (const bool keeping : {false, true}) {
        DiarizerTimeline timeline(config(2));
        // Slot 0 speaks in frame 0 only, so the snapshot holds one finalized segment [0, 1) and 3
        // frames. Everything after this point is what the rollback has to deal with.
        timeline.addPredictions(grid(3, 2, {{0, 0}}), {});
        const auto snapshot = timeline.takeSnapshot();
        const auto first = timeline.speakers().at(0);
        first->rename("Ana");
        // Frames 3 to 5 follow: slot 0 adds [3, 4), and slot 1 gets its first speaker with [4, 5).
        timeline.addPredictions(grid(3, 2, {{0, 0}, {1, 1}}), grid(1, 2, {{0, 1}}));
        ASSERT_EQ(timeline.speakers().size(), 2u);
        const auto later = timeline.speakers().at(1);

        timeline.rollback(snapshot, keeping);
        EXPECT_EQ(timeline.numFinalizedFrames(), 3) << keeping;
        EXPECT_EQ(timeline.finalizedPredictions(), snapshot.finalizedPredictions) << keeping;
        EXPECT_TRUE(timeline.tentativePredictions().empty()) << keeping;
        EXPECT_EQ(timeline.takeSnapshot().scratches, snapshot.scratches) << keeping;
        // A speaker that is still present is restored in place, so its identity survives in both
        // modes while its segments go back to the single [0, 1).
        EXPECT_EQ(timeline.speakers().at(0), first) << keeping;
        EXPECT_EQ(first->finalizedSegments(), std::vector{timelineSegment(0, 0, 1)}) << keeping;
        EXPECT_EQ(first->tentativeSegmentCount(), 0) << keeping;
        // Keeping spares the new name and the speaker that came later. That speaker also keeps [4,
        // 5), so it can hold a segment beyond the 3 frames the timeline has returned to. Without
        // keeping, the name goes back to the snapshot's empty one and slot 1 is vacated.
        if (keeping) {
            EXPECT_EQ(first->name, "Ana");
            ASSERT_TRUE(timeline.speakers().contains(1));
            EXPECT_EQ(timeline.speakers().at(1), later);
            EXPECT_EQ(later->finalizedSegments(), std::vector{timelineSegment(1, 4, 5)});
        } else {
            EXPECT_FALSE(first->name.has_value());
            EXPECT_FALSE(timeline.speakers().contains(1));
        }
    }
}

TEST(DiarizerTimeline, RollbackDoesNotRecreateASpeakerThatLeft) {
    DiarizerTimeline timeline(config(2));
    timeline.addPredictions(grid(3, 2, {{0, 0}}), {});
    const auto snapshot = timeline.takeSnapshot();
    // The snapshot still has an entry for slot 0, but rollback restores only speakers that are
    // present, so a removal made after the snapshot stands.
    timeline.removeSpeaker(0, false);
    timeline.rollback(snapshot, false);
    EXPECT_TRUE(timeline.speakers().empty());
}

TEST(DiarizerTimeline, ASnapshotRebuildsATimelineElsewhere) {
    DiarizerTimeline source(config(2));
    source.upsertSpeaker(std::string("Ana"), 1);
    // Slot 1 speaks in frames 1 and 2 and goes quiet in tentative frame 3, so its segment [1, 3)
    // is still tentative. Slot 0 speaks only tentatively, which also creates a speaker.
    source.addPredictions(grid(3, 2, {{1, 1}, {2, 1}}), grid(2, 2, {{0, 0}}));
    const auto snapshot = source.takeSnapshot();

    const DiarizerTimeline copy(DiarizerTimeline::ConfiguredSnapshot{config(2), snapshot});
    EXPECT_EQ(copy.numFinalizedFrames(), 3);
    EXPECT_EQ(copy.finalizedPredictions(), snapshot.finalizedPredictions);
    EXPECT_EQ(copy.tentativePredictions(), snapshot.tentativePredictions);
    ASSERT_EQ(copy.speakers().size(), 2u);
    const auto ana = copy.speakers().at(1);
    // The copy has speakers of its own with new ids, so changes in one timeline can't reach the
    // other. Names and segments carry over.
    EXPECT_NE(ana, source.speakers().at(1));
    EXPECT_NE(ana->id(), source.speakers().at(1)->id());
    EXPECT_EQ(ana->name, "Ana");
    EXPECT_EQ(ana->tentativeSegments(), source.speakers().at(1)->tentativeSegments());

    auto unstored = config(2);
    unstored.storeSegments = false;
    const DiarizerTimeline bare(snapshot, unstored);
    // The configuration passed in decides: with storage off, the snapshot's speakers are left out,
    // but its frame count is still taken over.
    EXPECT_TRUE(bare.speakers().empty());
    EXPECT_EQ(bare.numFinalizedFrames(), 3);
    EXPECT_EQ(bare.config(), unstored);
}

TEST(DiarizerTimeline, ASnapshotOfAnotherSlotCountIsRefused) {
    DiarizerTimeline two(config(2));
    const auto snapshot = two.takeSnapshot();
    DiarizerTimeline three(config(3));
    // A snapshot is tied to its slot count, 2 here, so a timeline with 3 slots refuses it both on
    // rollback and on construction.
    EXPECT_THROW(three.rollback(snapshot, false), std::invalid_argument);
    EXPECT_THROW(DiarizerTimeline(snapshot, config(3)), std::invalid_argument);
    // A negative slot count is invalid, whereas zero slots are allowed.
    EXPECT_THROW(DiarizerTimeline(config(-1)), std::invalid_argument);
    auto negative = config(1);
    negative.maxStoredFrames = -1;
    EXPECT_THROW(DiarizerTimeline{negative}, std::invalid_argument);
}

TEST(DiarizerTimeline, PlacementByNameFillsTheFirstFreeSlot) {
    DiarizerTimeline timeline(config(4));
    timeline.upsertSpeaker(std::string("Ana"), 0);
    timeline.upsertSpeaker(std::string("Cy"), 2);
    // With slots 0 and 2 taken, an absent slot means the lowest free one. Bo gets 1, and Dee then
    // gets 3.
    const auto bo = timeline.upsertSpeaker(std::string("Bo"), std::nullopt);
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->index, 1);
    EXPECT_EQ(bo->name, "Bo");
    EXPECT_EQ(timeline.speakers().at(1), bo);
    EXPECT_EQ(timeline.upsertSpeaker(std::string("Dee"), std::nullopt)->index, 3);
    // A full timeline and a slot outside 0 to 3 both answer with null rather than an exception, so
    // callers must check the result before using it.
    EXPECT_EQ(timeline.upsertSpeaker(std::string("Ed"), std::nullopt), nullptr);
    EXPECT_EQ(timeline.upsertSpeaker(std::string("Ed"), 4), nullptr);
    EXPECT_EQ(timeline.upsertSpeaker(std::string("Ed"), -1), nullptr);
    // Naming an occupied slot renames the speaker there and returns the same object; an absent
    // name clears it.
    const auto renamed = timeline.upsertSpeaker(std::string("Bea"), 1);
    EXPECT_EQ(renamed, bo);
    EXPECT_EQ(bo->name, "Bea");
    timeline.upsertSpeaker(std::nullopt, 1);
    EXPECT_FALSE(bo->name.has_value());
    EXPECT_EQ(timeline.speakers().size(), 4u);
    EXPECT_EQ(DiarizerTimeline(config(0)).upsertSpeaker(std::string("Ana"), std::nullopt), nullptr);
}

TEST(DiarizerTimeline, PlacingASpeakerCanTakeOverTheSegmentInProgress) {
    for (const bool transfer : {true, false}) {
        DiarizerTimeline timeline(config(1));
        // Frames 0 and 1 are finalized speech and frame 2 is tentative speech, so slot 0 has a run
        // in progress shown as [0, 3).
        timeline.addPredictions({0.9f, 0.9f}, {0.9f});
        const auto previous = timeline.speakers().at(0);
        auto enrolled = std::make_shared<DiarizerSpeaker>(5, "Ana");
        EXPECT_EQ(timeline.upsertSpeaker(enrolled, 0, transfer), enrolled);
        // The speaker was created with index 5. Placing it rewrites the index to the slot, so
        // index and key always agree here.
        EXPECT_EQ(enrolled->index, 0);
        EXPECT_EQ(timeline.speakers().at(0), enrolled);
        if (transfer) {
            EXPECT_EQ(enrolled->tentativeSegments(), std::vector{timelineSegment(0, 0, 3)});
            EXPECT_FALSE(previous->hasSegments());
        } else {
            EXPECT_FALSE(enrolled->hasSegments());
            EXPECT_EQ(previous->tentativeSegmentCount(), 1);
        }
        // The run goes on in the slot's segmenter only when it was carried over.
        const auto update = timeline.addPredictions({0.9f, 0.1f}, {});
        // The second chunk finalizes frames 2 and 3, and frame 3 is quiet. A carried run reaches
        // back to frame 0 and closes as [0, 3). Otherwise the slot starts anew at frame 2 and
        // yields only [2, 3).
        if (transfer) {
            EXPECT_EQ(update.finalizedSegments, std::vector{timelineSegment(0, 0, 3)});
            EXPECT_EQ(enrolled->finalizedSegments(), std::vector{timelineSegment(0, 0, 3)});
        } else {
            EXPECT_EQ(update.finalizedSegments, std::vector{timelineSegment(0, 2, 3)});
        }
    }
    DiarizerTimeline timeline(config(2));
    // Slot 2 is out of range for 2 slots, so the call returns null and places nobody.
    EXPECT_EQ(timeline.upsertSpeaker(std::make_shared<DiarizerSpeaker>(0), 2, false), nullptr);
    EXPECT_TRUE(timeline.speakers().empty());
}

TEST(DiarizerTimeline, TransferLeavesASegmentThatEndedBeforeTheRun) {
    auto settings = config(1);
    DiarizerTimeline timeline(settings);
    // A finished segment [0, 1), then a run in progress from frame 3 that has no segment yet.
    timeline.addPredictions({0.9f, 0.1f, 0.1f, 0.9f}, {});
    const auto previous = timeline.speakers().at(0);
    ASSERT_EQ(previous->finalizedSegments(), std::vector{timelineSegment(0, 0, 1)});
    ASSERT_EQ(previous->tentativeSegments(), std::vector{timelineSegment(0, 3, 4)});
    previous->clearTentative(true);  // the caller took the provisional tail away
    auto enrolled = std::make_shared<DiarizerSpeaker>(0);
    timeline.upsertSpeaker(enrolled, std::nullopt, true);  // no free slot
    EXPECT_EQ(timeline.speakers().at(0), previous);
    // The run in progress starts at frame 3, but the only segment left is [0, 1). It ended before
    // that run and so belongs to the previous speaker, not to the one taking over.
    timeline.upsertSpeaker(enrolled, 0, true);
    EXPECT_FALSE(enrolled->hasSegments());
    EXPECT_EQ(previous->finalizedSegmentCount(), 1);
}

TEST(DiarizerTimeline, RemovingASpeakerCanRestartItsSlot) {
    for (const bool clear : {true, false}) {
        DiarizerTimeline timeline(config(2));
        // Slot 1: a segment [0, 1), then a run from frame 2 still going at the chunk's end.
        timeline.addPredictions(grid(4, 2, {{0, 1}, {2, 1}, {3, 1}}), {});
        // Null covers both a slot out of range and a valid slot without a speaker.
        EXPECT_EQ(timeline.removeSpeaker(2, true), nullptr);
        EXPECT_EQ(timeline.removeSpeaker(0, false), nullptr);
        const auto removed = timeline.removeSpeaker(1, clear);
        ASSERT_NE(removed, nullptr);
        EXPECT_EQ(removed->index, 1);
        EXPECT_TRUE(timeline.speakers().empty());
        const auto update = timeline.addPredictions(grid(1, 2, {}), {});
        // The added frame 4 is quiet. If the slot was left alone, it closes the run from frame 2
        // and one segment comes out even though the speaker has gone. If the slot was cleared,
        // there is no run left to close.
        EXPECT_EQ(update.finalizedSegments.size(), clear ? 0u : 1u);
    }
}
