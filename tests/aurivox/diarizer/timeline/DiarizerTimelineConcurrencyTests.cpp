/*
 * Runs a writer, a reader and a placer thread against one DiarizerTimeline and checks the totals
 * once all three have joined. The writer holds back until the other two have started, adds its
 * chunks, then sets a flag that ends their loops. Checks made during the run accept any state
 * between two chunks; exact values are compared only at the end.
 */
#include "aurivox/diarizer/timeline/DiarizerTimeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using aurivox::DiarizerSpeaker;
using aurivox::DiarizerTimeline;
using aurivox::DiarizerTimelineConfig;

// One thread adds chunks while others read the timeline and its speakers and place, rename and
// remove speakers. Run under the ThreadSanitizer preset, this shows that every shared access is
// locked and that the lock order (timeline, then speaker) holds.
TEST(DiarizerTimelineConcurrency, ReadersAndPlacementRunWhileChunksAreAdded) {
    auto config = DiarizerTimelineConfig::makeDefault(4, 0.08f);
    // Far below the 1800 frames added, so old predictions are dropped while the reader is asking
    // for them.
    config.maxStoredFrames = 64;
    DiarizerTimeline timeline(config);
    constexpr int chunks = 300;
    constexpr std::int64_t framesPerChunk = 6;
    std::atomic<bool> done{false};
    std::atomic<int> started{0};

    std::thread writer([&] {
        while (started.load() < 2) std::this_thread::yield();
        for (int c = 0; c < chunks; ++c) {
            std::vector<float> finalized(static_cast<std::size_t>(framesPerChunk * 4));
            for (std::size_t i = 0; i < finalized.size(); ++i) {
                // Value i belongs to frame i / 4 and slot i % 4. As chunks have 6 frames and 6 % 5
                // is 1, adding c keeps the pattern continuous: each slot is high for two frames
                // and low for three, and runs cross chunk borders. Slot 0 is high at frames 0, 1,
                // 5 and 6, the last one in chunk 1.
                finalized[i] = ((static_cast<std::size_t>(c) + i / 4 + i % 4) % 5 < 2) ? 0.9f : 0.1f;
            }
            // Eight tentative values are two frames of four slots, high after odd chunks and low
            // after even ones.
            timeline.addPredictions(std::move(finalized), std::vector<float>(8, c % 2 ? 0.9f : 0.2f));
        }
        done = true;
    });

    std::atomic<std::int64_t> reads{0};
    std::thread reader([&] {
        ++started;
        // The body runs before the flag is tested, so at least one read is counted even if the
        // writer has already finished.
        do {
            const auto frames = timeline.numFinalizedFrames();
            // The count and the lookup are separate calls, so the writer can add chunks in between
            // and push that frame out of the 64 stored. NaN is therefore an accepted answer.
            const float value = timeline.probability(0, frames - 1);
            EXPECT_TRUE(frames == 0 || std::isnan(value) || (value > 0 && value < 1));
            for (const auto& [slot, speaker] : timeline.speakers()) {
                (void)speaker->description();
                (void)speaker->finalizedSegments();
                (void)speaker->tentativeSegments();
                (void)speaker->speechDuration();
            }
            (void)timeline.hasSegments();
            (void)timeline.duration();
            (void)timeline.takeSnapshot();
            ++reads;
        } while (!done.load());
    });

    std::thread placer([&] {
        ++started;
        int round = 0;
        while (!done.load()) {
            timeline.upsertSpeaker(std::string("Guest ") + std::to_string(round), 3);
            // The speaker is built with index 0 but placed in slot 2, so placement has to update
            // its index for the final check to hold.
            timeline.upsertSpeaker(std::make_shared<DiarizerSpeaker>(0, "Enrolled"), 2, round % 2 == 0);
            if (auto removed = timeline.removeSpeaker(3, round % 3 == 0)) (void)removed->segmentCount();
            ++round;
        }
    });

    writer.join();
    reader.join();
    placer.join();
    EXPECT_EQ(timeline.numFinalizedFrames(), chunks * framesPerChunk);
    // The frame count keeps growing to 300 * 6 = 1800, while storage stays at 64 frames of 4
    // slots.
    EXPECT_EQ(timeline.finalizedPredictions().size(), 64u * 4u);
    EXPECT_GT(reads.load(), 0);
    for (const auto& [slot, speaker] : timeline.speakers()) EXPECT_EQ(speaker->index, slot);
}
