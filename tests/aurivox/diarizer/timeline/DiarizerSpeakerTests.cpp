/*
 * Drives one DiarizerSpeaker at a time through its two segment lists, finalized and tentative, and
 * checks what each operation moves, removes or leaves alone. The tests build segments with
 * speakerSegment, change the lists through the append, set, modify, pop, finalize, reset and
 * rollback calls, then read them back through the getters and counters. Identity (id, name and
 * slot index) is checked apart from the segments, because reset and rollback treat the two
 * differently. The last test shares one speaker between threads and does its bookkeeping after all
 * of them have joined.
 */
#include "aurivox/diarizer/timeline/DiarizerSpeaker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using aurivox::DiarizerSegment;
using aurivox::DiarizerSpeaker;

namespace {

// Slot, frame length (0.08 s) and activity are fixed, so segments differ just in frame range and
// flag. The end frame is exclusive: 0 to 2 counts as two frames.
DiarizerSegment speakerSegment(std::int64_t start, std::int64_t end, bool finalized) {
    return DiarizerSegment(0, start, end, finalized, 0.08f, 0.5f);
}

}  // namespace

TEST(DiarizerSpeaker, DescriptionIsTheNameElseTheSlot) {
    DiarizerSpeaker speaker(3);
    EXPECT_EQ(speaker.description(), "Speaker 3");
    speaker.rename("Ana");
    EXPECT_EQ(speaker.description(), "Ana");
    // Clearing the name brings the slot-based description back, and it follows the new slot 1
    // rather than the 3 given at construction.
    speaker.rename(std::nullopt);
    speaker.reassign(1);
    EXPECT_EQ(speaker.index, 1);
    EXPECT_EQ(speaker.description(), "Speaker 1");
}

TEST(DiarizerSpeaker, AppendRoutesByFlagAndTheNamedAppendsIgnoreIt) {
    DiarizerSpeaker speaker(0);
    speaker.append(speakerSegment(0, 2, true));
    speaker.append(speakerSegment(2, 4, false));
    // The flag contradicts the list on purpose in these two calls: the method chosen decides the
    // list, and the segment is expected back with the flag it came with.
    speaker.appendFinalized(speakerSegment(4, 6, false));
    speaker.appendTentative(speakerSegment(6, 9, true));
    EXPECT_EQ(speaker.finalizedSegments(), (std::vector{speakerSegment(0, 2, true), speakerSegment(4, 6, false)}));
    EXPECT_EQ(speaker.tentativeSegments(), (std::vector{speakerSegment(2, 4, false), speakerSegment(6, 9, true)}));
    EXPECT_TRUE(speaker.hasSegments());
    EXPECT_EQ(speaker.segmentCount(), 4);
    EXPECT_EQ(speaker.finalizedSegmentCount(), 2);
    EXPECT_EQ(speaker.tentativeSegmentCount(), 2);
    // Finalized 0-2 and 4-6 give 4 frames, tentative 2-4 and 6-9 give 5. At 0.08 s a frame that is
    // 0.32 s and 0.4 s, 0.72 s together.
    EXPECT_EQ(speaker.numSpeechFrames(), 9);
    EXPECT_EQ(speaker.numFinalizedSpeechFrames(), 4);
    EXPECT_EQ(speaker.numTentativeSpeechFrames(), 5);
    EXPECT_FLOAT_EQ(speaker.finalizedSpeechDuration(), 0.32f);
    EXPECT_FLOAT_EQ(speaker.tentativeSpeechDuration(), 0.4f);
    EXPECT_FLOAT_EQ(speaker.speechDuration(), 0.72f);
    EXPECT_EQ(speaker.lastSegment(), speakerSegment(6, 9, true));
}

TEST(DiarizerSpeaker, PopsTakeTheLastTentativeElseTheLastFinalized) {
    DiarizerSpeaker speaker(0);
    EXPECT_FALSE(speaker.popLast().has_value());
    EXPECT_FALSE(speaker.lastSegment().has_value());
    speaker.setFinalizedSegments({speakerSegment(0, 1, true), speakerSegment(1, 2, true)});
    EXPECT_EQ(speaker.popLast(), speakerSegment(1, 2, true));
    speaker.setTentativeSegments({speakerSegment(5, 6, false)});
    EXPECT_EQ(speaker.popLast(), speakerSegment(5, 6, false));
    EXPECT_FALSE(speaker.popLastTentative().has_value());
    speaker.setTentativeSegments({speakerSegment(7, 8, false)});
    // With true the pop takes from the finalized list although tentative 7-8 is waiting. That
    // segment must still be there for the pop with false that follows.
    EXPECT_EQ(speaker.popLast(true), speakerSegment(0, 1, true));
    EXPECT_EQ(speaker.popLast(false), speakerSegment(7, 8, false));
    EXPECT_FALSE(speaker.popLastFinalized().has_value());
    EXPECT_FALSE(speaker.hasSegments());
}

TEST(DiarizerSpeaker, PopLastIfRemovesOnlyWhatThePredicateAccepts) {
    DiarizerSpeaker speaker(0);
    std::int64_t calls = 0;
    // The comma expression counts the call and then accepts, so an empty result with a count of
    // zero shows that the predicate was not consulted at all.
    EXPECT_FALSE(speaker.popLastIf([&](const DiarizerSegment&) { return ++calls, true; }).has_value());
    EXPECT_EQ(calls, 0);  // no candidate, no call

    speaker.setFinalizedSegments({speakerSegment(0, 2, true)});
    speaker.setTentativeSegments({speakerSegment(3, 4, false)});
    // The predicate sees just the last candidate, tentative 3-4. Finalized 0-2 would match, but
    // the search does not go on to it, so nothing is removed.
    EXPECT_FALSE(speaker.popLastIf([](const DiarizerSegment& s) { return s.startFrame == 0; }).has_value());
    EXPECT_EQ(speaker.segmentCount(), 2);
    // The exception reaches the caller and both segments remain, so a segment may be removed only
    // after the predicate has returned true.
    EXPECT_THROW(speaker.popLastIf([](const DiarizerSegment&) -> bool { throw std::runtime_error("refused"); }),
                 std::runtime_error);
    EXPECT_EQ(speaker.segmentCount(), 2);
    // The lock was released by the throw.
    EXPECT_EQ(speaker.popLastIf([](const DiarizerSegment& s) { return s.startFrame == 3; }), speakerSegment(3, 4, false));
    // The tentative list is now empty, so the candidate falls back to the finalized 0-2.
    EXPECT_EQ(speaker.popLastIf([](const DiarizerSegment&) { return true; }), speakerSegment(0, 2, true));
}

TEST(DiarizerSpeaker, FinalizeMovesTentativeSegmentsUnchanged) {
    DiarizerSpeaker speaker(0);
    speaker.setFinalizedSegments({speakerSegment(0, 2, true)});
    speaker.setTentativeSegments({speakerSegment(3, 4, false), speakerSegment(5, 6, false)});
    // The tentative segments go behind the existing finalized one in their old order, giving 0-2,
    // 3-4, 5-6. Their own isFinalized stays false, so list membership and flag can disagree
    // afterwards.
    speaker.finalize();
    const auto finalized = speaker.finalizedSegments();
    ASSERT_EQ(finalized.size(), 3u);
    EXPECT_EQ(finalized[1], speakerSegment(3, 4, false));
    EXPECT_FALSE(finalized[1].isFinalized);
    EXPECT_FALSE(finalized[2].isFinalized);
    EXPECT_EQ(speaker.tentativeSegmentCount(), 0);
}

TEST(DiarizerSpeaker, ResetClearAndModifyKeepIdentity) {
    DiarizerSpeaker speaker(2, "Bo");
    const auto id = speaker.id();
    speaker.setFinalizedSegments({speakerSegment(0, 2, true)});
    speaker.setTentativeSegments({speakerSegment(3, 4, false)});
    speaker.clearTentative(false);
    EXPECT_EQ(speaker.tentativeSegmentCount(), 0);
    speaker.modifyTentativeSegments([](auto& list) { list.push_back(speakerSegment(8, 9, false)); });
    // front() needs a non-empty list, so this also relies on clearTentative having left the
    // finalized segment in place.
    speaker.modifyFinalizedSegments([](auto& list) { list.front().endFrame = 3; });
    EXPECT_EQ(speaker.finalizedSegments().front().endFrame, 3);
    EXPECT_EQ(speaker.tentativeSegments(), std::vector{speakerSegment(8, 9, false)});
    speaker.reset();
    EXPECT_FALSE(speaker.hasSegments());
    EXPECT_EQ(speaker.id(), id);
    EXPECT_EQ(speaker.name, "Bo");
    EXPECT_EQ(speaker.index, 2);
}

TEST(DiarizerSpeaker, SnapshotsRecreateWithANewIdAndRollBackWithOrWithoutTheName) {
    DiarizerSpeaker speaker(3, "Cy");
    speaker.setFinalizedSegments({speakerSegment(0, 2, true)});
    speaker.setTentativeSegments({speakerSegment(3, 4, false)});
    const auto snapshot = speaker.takeSnapshot();
    EXPECT_EQ(snapshot.name, "Cy");
    EXPECT_EQ(snapshot.index, 3);

    const DiarizerSpeaker copy(snapshot);
    EXPECT_NE(copy.id(), speaker.id());
    EXPECT_EQ(copy.name, "Cy");
    EXPECT_EQ(copy.index, 3);
    EXPECT_EQ(copy.finalizedSegments(), snapshot.finalizedSegments);
    EXPECT_EQ(copy.tentativeSegments(), snapshot.tentativeSegments);

    // Taken before the changes so that the last check can show both rollbacks keep the speaker's
    // own id.
    const auto id = speaker.id();
    speaker.rename("Dee");
    speaker.reassign(0);
    speaker.reset();
    // With true the current name Dee survives while the slot returns from 0 to 3 and both segments
    // come back. With false the name goes back to Cy as well.
    speaker.rollback(snapshot, true);
    EXPECT_EQ(speaker.name, "Dee");
    EXPECT_EQ(speaker.index, 3);
    EXPECT_EQ(speaker.segmentCount(), 2);
    speaker.rollback(snapshot, false);
    EXPECT_EQ(speaker.name, "Cy");
    EXPECT_EQ(speaker.id(), id);
}

// An in-place change holds the lock from read to write, so appends and pops racing on other
// threads are never overwritten: every segment appended is either still there or was popped.
TEST(DiarizerSpeakerConcurrency, AppendsAndPopsFromManyThreadsLoseNothing) {
    DiarizerSpeaker speaker(0);
    constexpr int appenders = 4;
    constexpr int perAppender = 400;
    constexpr int poppers = 2;
    std::atomic<bool> appendsDone{false};
    // Each popper writes only to its own inner vector, and the outer one is sized before any
    // thread starts, so these need no lock.
    std::vector<std::vector<DiarizerSegment>> popped(poppers);
    std::vector<std::thread> threads;
    for (int a = 0; a < appenders; ++a) {
        // The index is captured by value because the loop variable changes, and then ends, while
        // the thread runs.
        threads.emplace_back([&, a] {
            for (int i = 0; i < perAppender; ++i) {
                // Start frames are unique over all appenders: thread 1 at step 5 gives 405, and
                // the range is 0 to 1599. A start therefore identifies one append.
                const std::int64_t start = a * perAppender + i;
                if (i % 2 == 0) {
                    speaker.modifyFinalizedSegments([&](auto& list) { list.push_back(speakerSegment(start, start + 1, true)); });
                } else {
                    speaker.modifyTentativeSegments(
                        [&](auto& list) { list.push_back(speakerSegment(start, start + 1, false)); });
                }
            }
        });
    }
    for (int p = 0; p < poppers; ++p) {
        threads.emplace_back([&, p] {
            while (!appendsDone.load()) {
                if (auto last = speaker.popLast()) popped[p].push_back(*last);
                if (auto first = speaker.popLastIf([](const DiarizerSegment& s) { return s.startFrame % 3 == 0; })) {
                    popped[p].push_back(*first);
                }
            }
        });
    }
    // Appenders come first in the vector and are joined first. The flag must be set before joining
    // the poppers, which loop until they see it.
    for (int a = 0; a < appenders; ++a) threads[a].join();
    appendsDone = true;
    for (std::size_t t = appenders; t < threads.size(); ++t) threads[t].join();

    std::set<std::int64_t> starts;
    std::size_t total = 0;
    const auto collect = [&](const std::vector<DiarizerSegment>& list) {
        for (const auto& s : list) starts.insert(s.startFrame), ++total;
    };
    collect(speaker.finalizedSegments());
    collect(speaker.tentativeSegments());
    for (const auto& list : popped) collect(list);
    // The total catches lost segments, and the set of starts catches one that was popped twice or
    // was both popped and kept. Both must be 4 * 400 = 1600.
    EXPECT_EQ(total, static_cast<std::size_t>(appenders * perAppender));
    EXPECT_EQ(starts.size(), static_cast<std::size_t>(appenders * perAppender));
}
