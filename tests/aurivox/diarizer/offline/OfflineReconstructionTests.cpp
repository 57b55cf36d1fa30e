/*
 * Exercises the step that turns windowed speaker activity into timed speaker segments, and the
 * helper that gives unvoted stretches a second chance through a fresh embedding. Most tests go
 * through buildSegments: small weight matrices are laid on a global frame grid, each window's
 * local speakers are mapped to clusters, and the resulting segments are compared by label, time
 * and score. Label "S1" stands for cluster 0, "S2" for cluster 1 and so on. Merging and clean-up
 * are called directly through an access struct, so their thresholds can be tested on segments
 * written by hand. Tests of re-embedding also capture the log, because part of the outcome is
 * visible nowhere else.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../clustering/LogLines.h"
#include "aurivox/diarizer/offline/utils/OfflineReconstruction.h"
#include "aurivox/diarizer/offline/utils/ZeroVoteReembedder.h"

namespace aurivox {

// Forwards to mergeSegments and sanitize, so a test can feed them exact start and end times that
// would be awkward to produce from a frame grid. The lists are taken by value and moved on, which
// lets callers pass braced lists.
struct OfflineReconstructionTestAccess {
    static std::vector<TimedSpeakerSegment> merge(const OfflineReconstruction& r, std::vector<TimedSpeakerSegment> s,
                                                  double gap) {
        return r.mergeSegments(std::move(s), gap);
    }
    static std::vector<TimedSpeakerSegment> sanitize(const OfflineReconstruction& r,
                                                     std::vector<TimedSpeakerSegment> s) {
        return r.sanitize(std::move(s));
    }
};

}  // namespace aurivox

using namespace aurivox;
using OfflineReconstructionAccess = OfflineReconstructionTestAccess;
using Range = ZeroVoteReembedder::FrameRange;

namespace {

using Rows = std::vector<std::vector<float>>;

// Windows of `frames` rows at the given offsets, frame duration d.
SegmentationOutput segmentation(const std::vector<Rows>& windows, const std::vector<double>& offsets, double d) {
    // Needs at least one window, since the frame count is read from the first one, and expects the
    // other windows to have that same number of rows. Rows must have three columns to agree with
    // numSpeakers. There must be one offset, in seconds, per window.
    SegmentationOutput output;
    output.speakerWeights = windows;
    output.numChunks = static_cast<std::int64_t>(windows.size());
    output.numFrames = static_cast<std::int64_t>(windows.front().size());
    output.numSpeakers = 3;
    output.chunkOffsets = offsets;
    output.frameDuration = d;
    return output;
}

// Switches off the two clean-up rules that would hide what the grid produced: short segments are
// kept, so a one-frame run survives, and overlapping segments of different speakers are left
// uncut. Tests that check those rules use a default configuration instead.
OfflineDiarizerConfig lenient() {
    OfflineDiarizerConfig config;
    config.embedding.minSegmentDurationSeconds = 0;
    config.postProcessing.exclusiveSegments = false;
    return config;
}

// Three centroids in pairwise different directions, so a cosine comparison can tell them apart.
// The position in the list is the cluster index: {1, 0} is "S1", {0, 1} is "S2" and {1, 1} is
// "S3".
const std::vector<std::vector<double>> threeCentroids{{1, 0}, {0, 1}, {1, 1}};

// Plain copy of the segment values that the tests compare, without the embedding.
struct Described {
    std::string speaker;
    float start, end, score;
};
std::vector<Described> described(const std::vector<TimedSpeakerSegment>& segments) {
    std::vector<Described> out;
    for (const auto& s : segments) out.push_back({s.speakerId(), s.startTimeSeconds(), s.endTimeSeconds(), s.qualityScore()});
    return out;
}

// The embedding is a fixed filler, as the merge and sanitize tests check times, labels, scores and
// counts but not vectors.
TimedSpeakerSegment segment(const std::string& speaker, float start, float end, float score = 1.0f) {
    return TimedSpeakerSegment(speaker, {1.0f, 2.0f}, start, end, score);
}

// The parameter pairs one weight row per window with the number of segments expected from the
// single shared frame.
class SpeakerCount : public ::testing::TestWithParam<std::pair<std::vector<std::vector<float>>, std::size_t>> {};

// Windows laid over one frame: their rows average to the speaker count.
TEST_P(SpeakerCount, RoundsTheMeanHalvesToEven) {
    const auto& [rows, expected] = GetParam();
    std::vector<Rows> windows;
    // Each row becomes a window of one frame, and the zero offsets put them all on global frame 0.
    // The speaker count there is the mean of the row sums: five rows summing to 1, 1, 2, 2, 2 give
    // 1.6.
    for (const auto& row : rows) windows.push_back(Rows{row});
    const OfflineReconstruction reconstruction(lenient());
    const auto segments = reconstruction.buildSegments(segmentation(windows, std::vector<double>(rows.size(), 0.0), 1.0),
                                                       std::vector<std::vector<std::int64_t>>(rows.size(), {0, 1, 2}),
                                                       threeCentroids);
    // With a single frame, each speaker chosen for it opens exactly one segment, so the number of
    // segments is the rounded count.
    EXPECT_EQ(segments.size(), expected);
}

// The halves tell rounding to even apart from rounding up: 2.5 gives 2 and 0.5 gives 0, where
// rounding up would give 3 and 1. 1.5 gives 2 under both rules. The last row has a whole mean of 3
// and checks that no speaker is lost.
INSTANTIATE_TEST_SUITE_P(
    Means, SpeakerCount,
    ::testing::Values(
        std::pair{std::vector<std::vector<float>>{{1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, std::size_t{2}},  // 1.6
        std::pair{std::vector<std::vector<float>>{{1, 1, 0}, {1, 1, 1}}, std::size_t{2}},                                  // 2.5
        std::pair{std::vector<std::vector<float>>{{1, 0, 0}, {1, 1, 0}}, std::size_t{2}},                                  // 1.5
        std::pair{std::vector<std::vector<float>>{{1, 0, 0}, {0, 0, 0}}, std::size_t{0}},                                  // 0.5
        std::pair{std::vector<std::vector<float>>{{1, 1, 1}, {1, 1, 1}}, std::size_t{3}}));

TEST(OfflineReconstruction, FramesAskingForMoreSpeakersThanVotedTakeTheLowestClusters) {
    const std::vector<std::vector<double>> centroids{{1, 0}, {0, 1}, {1, 1}, {2, 1}};
    const OfflineReconstruction reconstruction(lenient());
    // Two active columns make the count 2 in all four frames, but only the first column is mapped
    // to a cluster. The column labelled -2 still raises the count while casting no vote, so one
    // place per frame is left to fill.
    const auto segments = reconstruction.buildSegments(segmentation({Rows(4, {1, 1, 0})}, {0.0}, 0.5),
                                                       {{3, -2, -2}}, centroids);
    ASSERT_EQ(segments.size(), 2u);
    const auto byId = described(segments);
    // Cluster 3 voted (score 1); cluster 0 fills the count without votes (score 0).
    EXPECT_EQ(byId[0].speaker, "S1");
    EXPECT_FLOAT_EQ(byId[0].score, 0.0f);
    EXPECT_EQ(byId[1].speaker, "S4");
    EXPECT_FLOAT_EQ(byId[1].score, 1.0f);
    // A segment carries the centroid of its cluster, converted to float; here that is the fourth
    // centroid.
    EXPECT_EQ(segments[1].embedding(), (std::vector<float>{2.0f, 1.0f}));
    EXPECT_FLOAT_EQ(byId[1].end, 2.0f);  // the run still open at the end closes at M × d
}

TEST(OfflineReconstruction, WindowFramesGoToTheNearestGlobalFrameHalvesAwayFromZero) {
    // 0.125 s is half a 0.25 s frame: the window's first row lands on global frame 1.
    const OfflineReconstruction reconstruction(lenient());
    // The offset divides to 0.125 / 0.25 = 0.5, which rounds to frame 1 here, whereas the speaker
    // count rounds 0.5 to 0. Eight frames from frame 1 end before frame 9, hence 0.25 s to 2.25 s.
    const auto segments =
        reconstruction.buildSegments(segmentation({Rows(8, {1, 0, 0})}, {0.125}, 0.25), {{0, -2, -2}}, threeCentroids);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_FLOAT_EQ(segments[0].startTimeSeconds(), 0.25f);
    EXPECT_FLOAT_EQ(segments[0].endTimeSeconds(), 2.25f);
    EXPECT_EQ(segments[0].speakerId(), "S1");
}

TEST(OfflineReconstruction, OverlappingWindowsVoteOnOneGrid) {
    // Two windows of 10 frames, 5 frames apart; speaker 0 of each is cluster 1, speaker 1 of
    // the second is cluster 0 for its last 5 frames.
    Rows first(10, {1, 0, 0});
    // The second window starts at 0.5 s, so its rows land on global frames 5 to 14 and the grid
    // has 15 frames. Its rows 5 to 9, where two speakers are active, become frames 10 to 14, which
    // is 1.0 s to 1.5 s.
    Rows second(10, {1, 0, 0});
    for (int f = 5; f < 10; ++f) second[f] = {1, 1, 0};
    const OfflineReconstruction reconstruction(lenient());
    const auto segments = reconstruction.buildSegments(segmentation({first, second}, {0.0, 0.5}, 0.1),
                                                       {{1, -2, -2}, {1, 0, -2}}, threeCentroids);
    const auto got = described(segments);
    ASSERT_EQ(got.size(), 2u);
    // Segments come back in order of start time, so cluster 1, which starts at 0, precedes cluster
    // 0. Its run crosses the window border unbroken because both windows map their first speaker
    // to the same cluster.
    EXPECT_EQ(got[0].speaker, "S2");
    EXPECT_NEAR(got[0].start, 0.0f, 1e-6);
    EXPECT_NEAR(got[0].end, 1.5f, 1e-5);
    EXPECT_EQ(got[1].speaker, "S1");
    EXPECT_NEAR(got[1].start, 1.0f, 1e-5);
    EXPECT_NEAR(got[1].end, 1.5f, 1e-5);
}

TEST(OfflineReconstruction, NothingToBuildGivesNoSegments) {
    const OfflineReconstruction reconstruction{OfflineDiarizerConfig()};
    // Empty input must be handled before a window is looked at, and a zero frame duration before
    // it is used to place frames on the grid. Both give an empty list, not an error.
    EXPECT_TRUE(reconstruction.buildSegments(SegmentationOutput{}, {}, threeCentroids).empty());
    auto zeroDuration = segmentation({Rows(4, {1, 0, 0})}, {0.0}, 0.0);
    EXPECT_TRUE(reconstruction.buildSegments(zeroDuration, {{0, 1, 2}}, threeCentroids).empty());
    EXPECT_TRUE(reconstruction.buildSpeakerDatabase({}).empty());
}

// The parameter is the silence between two segments of one speaker, in seconds, and the number of
// segments left after merging with a 0.1 s threshold.
class Merging : public ::testing::TestWithParam<std::pair<float, std::size_t>> {};

TEST_P(Merging, JoinsGapsUpToTheThreshold) {
    const auto [gap, expected] = GetParam();
    const OfflineReconstruction reconstruction{OfflineDiarizerConfig()};
    // The second segment starts after the gap but always ends at 3.0, so a gap of 0.05 leaves it
    // 1.45 s long. The scores differ so that a plain average, 0.75, can be told from the weighted
    // one, about 0.754.
    const auto merged = OfflineReconstructionAccess::merge(reconstruction, {segment("S1", 0.0f, 1.5f, 1.0f), segment("S1", 1.5f + gap, 3.0f, 0.5f)},
                                      0.1);
    ASSERT_EQ(merged.size(), expected);
    if (expected == 1) {
        EXPECT_FLOAT_EQ(merged[0].endTimeSeconds(), 3.0f);
        // Scores weighted by length: 1.5 s at 1.0 and 1.45 s at 0.5.
        EXPECT_NEAR(merged[0].qualityScore(), (1.5 * 1.0 + 1.45 * 0.5) / 2.95, 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, Merging, ::testing::Values(std::pair{0.05f, std::size_t{1}}, std::pair{0.2f, std::size_t{2}}));

TEST(OfflineReconstruction, OnlyNeighboursInStartOrderMerge) {
    const OfflineReconstruction reconstruction{OfflineDiarizerConfig()};
    // The two "S1" segments are only 0.05 s apart, within the threshold, but "S2" starts between
    // them. A merge compares a segment with its direct predecessor, so all three remain.
    const auto merged = OfflineReconstructionAccess::merge(
        reconstruction, {segment("S1", 0, 1), segment("S2", 1.01f, 2), segment("S1", 1.05f, 3)}, 0.1);
    EXPECT_EQ(merged.size(), 3u);
}

TEST(OfflineReconstruction, ShortSegmentsAreDropped) {
    OfflineDiarizerConfig config;
    const OfflineReconstruction reconstruction(config);
    // The default configuration drops a segment of 0.8 s and keeps one of 1.0 s, so its limit lies
    // between the two.
    const auto kept = OfflineReconstructionAccess::sanitize(reconstruction, {segment("S1", 0.0f, 0.8f), segment("S2", 2.0f, 3.0f)});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].speakerId(), "S2");
    // Raising minDurationOn to 1.5 drops the 1.0 s segment that was kept above, so this setting
    // also acts as a lower limit. A new object is built from the changed configuration.
    config.segmentation.minDurationOn = 1.5;
    EXPECT_TRUE(OfflineReconstructionAccess::sanitize(OfflineReconstruction(config), {segment("S2", 2.0f, 3.0f)}).empty());
}

TEST(OfflineReconstruction, ExclusiveSegmentsCutOverlapsAndScaleScores) {
    const OfflineReconstruction reconstruction{OfflineDiarizerConfig()};
    // The earlier segment wins the overlap: "S2" loses 3 to 5 and keeps 5 to 8. Its score shrinks
    // with the part that is left, 3 s of 5 s, giving 0.6, while "S1" is unchanged.
    const auto cut = described(OfflineReconstructionAccess::sanitize(reconstruction, {segment("S1", 0, 5, 0.9f), segment("S2", 3, 8, 1.0f)}));
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].speaker, "S1");
    EXPECT_FLOAT_EQ(cut[0].end, 5.0f);
    EXPECT_EQ(cut[1].speaker, "S2");
    EXPECT_FLOAT_EQ(cut[1].start, 5.0f);
    EXPECT_FLOAT_EQ(cut[1].end, 8.0f);
    EXPECT_NEAR(cut[1].score, 3.0f / 5.0f, 1e-6);
    // "S2" lies entirely inside "S1", so nothing of it is left after the cut and it is removed
    // instead of being kept with zero length.
    const auto covered = described(OfflineReconstructionAccess::sanitize(reconstruction, {segment("S1", 0, 5), segment("S2", 1, 4)}));
    ASSERT_EQ(covered.size(), 1u);
    EXPECT_EQ(covered[0].speaker, "S1");
}

TEST(ZeroVoteReembedder, DetectRunsFindsStretchesOfUnclaimedFrames) {
    const std::vector<std::int64_t> counts{1, 1, 2, 1};
    const std::vector<std::vector<double>> sums{{0, 0}, {}, {0, 0}, {0, 0}};
    // Ranges are half open, so {0, 2} covers frames 0 and 1. A frame belongs to a run when its
    // count is 1 and no cluster has a vote; the count of 2 at frame 2 ends the first run. A frame
    // with an empty vote row, like frame 1, counts as unclaimed.
    EXPECT_EQ(ZeroVoteReembedder::detectRuns(counts, sums, 0.1, 0.0), (std::vector<Range>{{0, 2}, {3, 4}}));
    // With a minimum of 0.15 s the first run, 0.2 s long, stays and the single frame of 0.1 s
    // goes.
    EXPECT_EQ(ZeroVoteReembedder::detectRuns(counts, sums, 0.1, 0.15), (std::vector<Range>{{0, 2}}));
    // One vote of 0.5 in the middle frame splits what would otherwise be a single run of three.
    EXPECT_EQ(ZeroVoteReembedder::detectRuns({1, 1, 1}, {{0}, {0.5}, {0}}, 0.1, 0.0),
              (std::vector<Range>{{0, 1}, {2, 3}}));
    // A frame duration of zero yields no runs, even with a minimum length of zero.
    EXPECT_TRUE(ZeroVoteReembedder::detectRuns(counts, sums, 0.0, 0.0).empty());
    // When there are fewer vote rows than counts, the search stops at the shorter list: one row
    // leaves one frame to examine.
    EXPECT_EQ(ZeroVoteReembedder::detectRuns(counts, {{0}}, 0.1, 0.0), (std::vector<Range>{{0, 1}}));
}

TEST(ZeroVoteReembedder, AssignmentPicksTheClosestCentroid) {
    // The cosine to {1, 0} is 1 / sqrt(1.01), about 0.995, against about 0.0995 for {0, 1}. The
    // full list of cosines is returned in centroid order beside the chosen index.
    const auto picked = ZeroVoteReembedder::assignment({1, 0.1}, {{0, 1}, {1, 0}, {1, 0}});
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->clusterIndex, 1);  // the first of the two equal best
    ASSERT_EQ(picked->cosines.size(), 3u);
    EXPECT_NEAR(picked->cosines[0], 0.1 / std::sqrt(1.01), 1e-12);
}

TEST(ZeroVoteReembedder, AssignmentRefusesWhatCannotBeCompared) {
    // No assignment is made when the dimensions differ, a centroid has zero length, the embedding
    // holds a NaN, or either side is empty. In the second case one unusable centroid refuses the
    // whole comparison, although the other centroid could be scored.
    EXPECT_FALSE(ZeroVoteReembedder::assignment(std::vector<double>(256, 1.0), {std::vector<double>(128, 1.0)}));
    EXPECT_FALSE(ZeroVoteReembedder::assignment({1, 2}, {{1, 1}, {0, 0}}));
    EXPECT_FALSE(ZeroVoteReembedder::assignment({1, NAN}, {{1, 1}}));
    EXPECT_FALSE(ZeroVoteReembedder::assignment({}, {{1, 1}}));
    EXPECT_FALSE(ZeroVoteReembedder::assignment({1, 1}, {}));
}

// A window of 10 frames of 0.1 s: speaker 0 (cluster 1) on frames 0-5, then frames 6-9 are
// heard only from a speaker labelled -2 for `unclaimed` frames.
struct ZeroVoteCase {
    int unclaimed;
    double minDuration;
    bool reembedded;
};

// The cases stand on both sides of the minimum duration: 0.3 s is below 0.4, 0.4 s just meets it,
// and 0.3 s passes once the minimum is 0.25.
class ZeroVote : public ::testing::TestWithParam<ZeroVoteCase> {};

TEST_P(ZeroVote, RunsLongEnoughAreReembedded) {
    const auto& param = GetParam();
    Rows rows(10, {0, 0, 0});
    for (int f = 0; f < 6; ++f) rows[f] = {1, 0, 0};
    // These rows are active in the second column, which the cluster list marks -2. The speaker
    // count is therefore 1 while no cluster has a vote. Rows after the stretch stay silent and end
    // it.
    for (int f = 6; f < 6 + param.unclaimed; ++f) rows[f] = {0, 1, 0};
    OfflineDiarizerConfig config = lenient();
    // The first value turns re-embedding on, the second is the shortest stretch, in seconds, that
    // is worth it.
    config.zeroVoteReembed = {true, param.minDuration};
    const OfflineReconstruction reconstruction(config);
    std::vector<std::pair<double, double>> calls;
    std::vector<TimedSpeakerSegment> segments;
    const auto lines = aurivox::testing::standardErrorLines([&] {
        segments = reconstruction.buildSegments(
            segmentation({rows}, {0.0}, 0.1), {{1, -2, -2}}, threeCentroids, [&](double start, double end) {
                calls.emplace_back(start, end);
                // The vector points almost along {1, 1}: its cosine to that centroid is about
                // 0.999, against 0.740 and 0.673 for the others. It differs from the tie-break's
                // cluster 0, so the label shows which path was taken.
                return std::optional<std::vector<float>>(std::vector<float>{1.0f, 1.1f});
            });
    });
    ASSERT_EQ(calls.size(), param.reembedded ? 1u : 0u);
    const auto got = described(segments);
    if (param.reembedded) {
        // The callback receives the bounds of the stretch in seconds, starting at frame 6, and is
        // called once per stretch, not once per frame.
        EXPECT_NEAR(calls[0].first, 0.6, 1e-9);
        EXPECT_NEAR(calls[0].second, 0.6 + 0.1 * param.unclaimed, 1e-9);
        // Closest to centroid 2 ({1, 1}): the stretch joins "S3".
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1].speaker, "S3");
    } else {
        // The tie-break gave the stretch cluster 0.
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1].speaker, "S1");
    }
}

INSTANTIATE_TEST_SUITE_P(Durations, ZeroVote,
                         ::testing::Values(ZeroVoteCase{3, 0.4, false}, ZeroVoteCase{4, 0.4, true},
                                           ZeroVoteCase{3, 0.25, true}));

TEST(OfflineReconstruction, AFailedReembedKeepsTheTieBreakAndWarns) {
    // The active speaker is unmapped in all ten frames, so the whole second is one stretch without
    // votes.
    Rows rows(10, {0, 1, 0});
    OfflineDiarizerConfig config = lenient();
    config.zeroVoteReembed = {true, 0.4};
    const OfflineReconstruction reconstruction(config);
    std::vector<TimedSpeakerSegment> segments;
    const auto lines = aurivox::testing::standardErrorLines([&] {
        // An empty optional means that no embedding could be made. The stretch must then keep
        // cluster 0 from the tie-break, so the speech is not lost, and the failure must show up as
        // a warning.
        segments = reconstruction.buildSegments(segmentation({rows}, {0.0}, 0.1), {{1, -2, -2}}, threeCentroids,
                                                [](double, double) { return std::optional<std::vector<float>>(); });
    });
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].speakerId(), "S1");
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        aurivox::testing::logLine("WARN", "OfflineReconstruction",
                                                  "Zero-vote re-embed [0.00s–1.00s]: embedding failed; keeping "
                                                  "tie-break assignment")),
              lines.end());
}

TEST(OfflineReconstruction, TheSpeakerDatabaseAveragesEachSpeakersEmbeddings) {
    const OfflineReconstruction reconstruction{OfflineDiarizerConfig()};
    // "S1" occurs twice, apart from each other, and is averaged per component: (1 + 3) / 2 = 2 and
    // (2 + 4) / 2 = 3. A speaker with one segment keeps that segment's embedding.
    const auto database = reconstruction.buildSpeakerDatabase(
        {TimedSpeakerSegment("S1", {1, 2}, 0, 1, 1), TimedSpeakerSegment("S2", {4, 4}, 1, 2, 1),
         TimedSpeakerSegment("S1", {3, 4}, 2, 3, 1)});
    ASSERT_EQ(database.size(), 2u);
    EXPECT_EQ(database.at("S1"), (std::vector<float>{2, 3}));
    EXPECT_EQ(database.at("S2"), (std::vector<float>{4, 4}));
}

}  // namespace

namespace {

TEST(OfflineReconstruction, ASuccessfulReembedLogsItsChoiceAndCosines) {
    Rows rows(10, {0, 1, 0});
    OfflineDiarizerConfig config = lenient();
    config.zeroVoteReembed = {true, 0.4};
    const OfflineReconstruction reconstruction(config);
    const auto messages = aurivox::testing::systemLogMessages("OfflineReconstruction", [&] {
        // The returned vector {0, 2} has cosines 0, 1 and 2 / (2 × sqrt(2)) = 0.707 with the three
        // centroids, so "S2" wins. Its length of 2 has no effect on the result.
        reconstruction.buildSegments(segmentation({rows}, {0.0}, 0.1), {{1, -2, -2}}, threeCentroids,
                                     [](double, double) { return std::optional<std::vector<float>>({0.0f, 2.0f}); });
    });
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "Zero-vote re-embed [0.00s–1.00s]: assigned S2 (cosines [0.000, 1.000, 0.707])"),
              messages.end());
    // The histogram lists a speaker count and the number of frames that have it: ten frames with
    // one speaker.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Speaker-count histogram 1:10"), messages.end());
}

}  // namespace
