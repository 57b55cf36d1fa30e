/*
 * Exercises the clustering half of the offline diarizer at two levels. The fixture tests build a
 * PreparedDiarization by hand, so no audio or segmentation run is needed, and pass it through an
 * initialised manager's cluster(), then look at speaker ids, timings and errors. The later tests
 * reach single steps through an access struct and check them on inputs small enough to work out by
 * hand. Two markers recur: cluster -2 means that an embedding got no cluster, and in the exported
 * JSON -1 means that the assignment list was too short to hold one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "OfflineModels.h"
#include "OfflineReferences.h"
#include "aurivox/diarizer/offline/OfflineDiarizationError.h"
#include "aurivox/diarizer/offline/OfflineDiarizerManager.h"
#include "aurivox/diarizer/offline/TimedEmbedding.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/TempDir.h"

namespace aurivox {

// Passes arguments and results through unchanged, so the step tests run the manager's own code. It
// is declared in namespace aurivox rather than in the unnamed namespace below, which would make it
// a different type. Only exportEmbeddings needs a manager object; the other steps are static.
struct OfflineDiarizerManagerTestAccess {
    using Vectors = std::vector<std::vector<double>>;
    static std::vector<std::size_t> selectTrainingEmbeddings(const std::vector<TimedEmbedding>& embeddings) {
        return OfflineDiarizerManager::selectTrainingEmbeddings(embeddings);
    }
    static Vectors computeCentroidsFromClusters(const Vectors& embeddings, const std::vector<std::int64_t>& clusters) {
        return OfflineDiarizerManager::computeCentroidsFromClusters(embeddings, clusters);
    }
    static std::vector<std::int64_t> assignEmbeddings(const Vectors& embeddings, const Vectors& centroids) {
        return OfflineDiarizerManager::assignEmbeddings(embeddings, centroids);
    }
    static std::vector<std::vector<std::int64_t>> buildChunkAssignments(const SegmentationOutput& segmentation,
                                                                        const std::vector<TimedEmbedding>& embeddings,
                                                                        const std::vector<std::int64_t>& assignments,
                                                                        std::int64_t clusterCount) {
        return OfflineDiarizerManager::buildChunkAssignments(segmentation, embeddings, assignments, clusterCount);
    }
    static void exportEmbeddings(const OfflineDiarizerManager& manager, const std::vector<TimedEmbedding>& embeddings,
                                 const std::vector<std::int64_t>& assignments, const std::string& path) {
        manager.exportEmbeddings(embeddings, assignments, path);
    }
};

}  // namespace aurivox

using namespace aurivox;
using OfflineClusteringStageAccess = aurivox::OfflineDiarizerManagerTestAccess;

namespace {

constexpr float offlineClusteringStageNan = std::numeric_limits<float>::quiet_NaN();

// Hand-made embeddings around a few voices: each voice a random 256-value direction, each
// embedding that direction plus a little noise, projected by the test PLDA model.
class ClusteringStage : public ::testing::Test {
protected:
    // One embedding to make, placed at a window and a local speaker slot. The position in the list
    // matters: the tests look up speaker ids by the same index.
    struct Pair {
        std::int64_t chunk;
        std::int64_t speaker;
        int voice;  // -1: a NaN embedding
    };

    // Adds directions on demand, so voice(2) on an empty list creates 0, 1 and 2. Directions and
    // noise come from one engine, so the order of calls decides the values, and two calls for one
    // voice are close but not equal. With unit-variance directions and noise of 0.05, two
    // embeddings of a voice have a cosine near 1 / 1.0025, about 0.998, while different voices
    // stay near 0.
    std::vector<float> voice(int index) {
        while (voices.size() <= static_cast<std::size_t>(index)) {
            std::vector<float> direction(256);
            for (float& value : direction) value = static_cast<float>(normal(random));
            voices.push_back(direction);
        }
        std::vector<float> embedding = voices[static_cast<std::size_t>(index)];
        for (float& value : embedding) value += 0.05f * static_cast<float>(normal(random));
        return embedding;
    }

    // Lays windows end to end: 50 frames of 0.2 s make 10 s, the same as the step between chunk
    // offsets. The window count is the highest chunk plus one, so chunks 0 to 8 give nine windows
    // and a skipped chunk would still get an empty one.
    PreparedDiarization prepared(const std::vector<Pair>& pairs) {
        PreparedDiarization result;
        auto& segmentation = result.segmentation;
        std::int64_t chunks = 0;
        for (const auto& pair : pairs) chunks = std::max(chunks, pair.chunk + 1);
        segmentation.numChunks = chunks;
        segmentation.numFrames = 50;
        segmentation.numSpeakers = 3;
        segmentation.frameDuration = 0.2;
        for (std::int64_t c = 0; c < chunks; ++c) {
            segmentation.chunkOffsets.push_back(10.0 * static_cast<double>(c));
            segmentation.logProbs.emplace_back(50, std::vector<float>(7, 0.0f));
            segmentation.speakerWeights.emplace_back(50, std::vector<float>(3, 0.0f));
        }
        const PLDATransform plda(models.pldaRhoModel, models.pldaPsi);
        for (const auto& pair : pairs) {
            TimedEmbedding timed;
            timed.chunkIndex = pair.chunk;
            timed.speakerIndex = pair.speaker;
            timed.startFrame = 0;
            timed.endFrame = 49;
            timed.startTime = 10.0 * static_cast<double>(pair.chunk);
            timed.endTime = timed.startTime + 10.0;
            // The sign test must come first: cast to an unsigned size, -1 would keep the loop in
            // voice() adding directions without end. A NaN embedding gets a zero rho vector
            // instead of going through the PLDA transform.
            timed.embedding256 = pair.voice < 0 ? std::vector<float>(256, offlineClusteringStageNan) : voice(pair.voice);
            timed.rho128 = pair.voice < 0 ? std::vector<double>(128, 0.0) : plda.transform(timed.embedding256);
            // Makes the speaker active for the whole window; slots without a pair keep weight 0.
            // The speaker index must be below 3, since the access is unchecked.
            for (auto& frame : segmentation.speakerWeights[static_cast<std::size_t>(pair.chunk)])
                frame[static_cast<std::size_t>(pair.speaker)] = 1.0f;
            result.timedEmbeddings.push_back(std::move(timed));
        }
        return result;
    }

    // Voices 0 and 1 alone in windows 0-7, taking turns.
    static std::vector<Pair> turns() {
        std::vector<Pair> pairs;
        // Both voices use local slot 0, so the slot says nothing about who speaks: even windows
        // hold voice 0, odd ones voice 1.
        for (std::int64_t c = 0; c < 8; ++c) pairs.push_back({c, 0, static_cast<int>(c % 2)});
        return pairs;
    }

    // Needs a config with exposeChunkEmbeddings set, or value() throws. Each call uses a new
    // manager and draws new noise around the same directions, so compare ids within one call, not
    // between two.
    std::vector<std::string> speakerIds(const OfflineDiarizerConfig& config, const std::vector<Pair>& pairs) {
        OfflineDiarizerManager manager(config);
        manager.initialize(models);
        const auto result = manager.cluster(prepared(pairs));
        std::vector<std::string> ids;
        for (const auto& chunk : result.chunkEmbeddings().value()) ids.push_back(chunk.speakerId);
        return ids;
    }

    static OfflineDiarizerConfig exposing(OfflineDiarizerConfig config = {}) {
        config.exposeChunkEmbeddings = true;
        return config;
    }

    // The 2.5 comes back as the model compilation time in the timings test.
    OfflineDiarizerModels models = aurivox::testing::offlineModelSet(2.5);
    // GoogleTest builds a new fixture for each test, so each starts from this same seed, whatever
    // ran before.
    std::mt19937 random{47};
    std::normal_distribution<double> normal{0.0, 1.0};
    std::vector<std::vector<float>> voices;
};

// Cluster numbers start at 0 and speaker ids at 1, so the only cluster is S1. Its database entry
// has 256 values, the length of embedding256 and not of the 128-value rho vector.
TEST_F(ClusteringStage, OneEmbeddingIsOneSpeaker) {
    OfflineDiarizerManager manager(exposing());
    manager.initialize(models);
    const auto result = manager.cluster(prepared({{0, 0, 0}}));
    ASSERT_EQ(result.chunkEmbeddings()->size(), 1u);
    EXPECT_EQ(result.chunkEmbeddings()->front().speakerId, "S1");
    ASSERT_FALSE(result.segments().empty());
    for (const auto& segment : result.segments()) EXPECT_EQ(segment.speakerId(), "S1");
    ASSERT_EQ(result.speakerDatabase()->size(), 1u);
    EXPECT_EQ(result.speakerDatabase()->at("S1").size(), 256u);
}

TEST_F(ClusteringStage, TwoSpeakersOfOneWindowEndApartOnlyWhenAssignedOneToOne) {
    auto pairs = turns();
    pairs.push_back({8, 0, 0});
    pairs.push_back({8, 1, 0});  // the same voice again: both nearest centroid of voice 0
    const auto constrained = speakerIds(exposing(), pairs);
    ASSERT_EQ(constrained.size(), 10u);
    EXPECT_EQ(std::set<std::string>(constrained.begin(), constrained.end()).size(), 2u);
    // Entries 8 and 9 are the two slots of window 8. They sound alike, so one of them has to take
    // the other voice's cluster.
    EXPECT_NE(constrained[8], constrained[9]);
    EXPECT_EQ(constrained[0], constrained[2]);
    EXPECT_NE(constrained[0], constrained[1]);

    auto config = exposing();
    config.clustering.constrainedAssignment = false;
    const auto plain = speakerIds(config, pairs);
    EXPECT_EQ(plain[8], plain[9]);
    EXPECT_EQ(plain[8], plain[0]);
}

TEST_F(ClusteringStage, AForcedCountSkipsTheOneToOneAssignment) {
    auto pairs = turns();
    pairs.push_back({8, 0, 0});
    pairs.push_back({8, 1, 0});
    auto withPairs = prepared(pairs);
    // Removes the noise between the two. With three clusters for two voices, k-means has to split
    // something, and merely similar embeddings could land on different centroids without any
    // one-to-one rule.
    withPairs.timedEmbeddings[9].embedding256 = withPairs.timedEmbeddings[8].embedding256;
    withPairs.timedEmbeddings[9].rho128 = withPairs.timedEmbeddings[8].rho128;
    OfflineDiarizerManager manager(exposing().withSpeakers(3));
    manager.initialize(models);
    const auto result = manager.cluster(withPairs);
    const auto& chunks = *result.chunkEmbeddings();
    std::set<std::string> ids;
    for (const auto& chunk : chunks) ids.insert(chunk.speakerId);
    EXPECT_EQ(ids.size(), 3u);  // the k-means centroids
    // Identical embeddings of one window share a centroid: no one-to-one assignment.
    EXPECT_EQ(chunks[8].speakerId, chunks[9].speakerId);
}

TEST_F(ClusteringStage, AThirdLocalSpeakerBeyondTwoCentroidsStaysUnassigned) {
    auto pairs = turns();
    pairs.push_back({8, 0, 0});
    pairs.push_back({8, 1, 1});
    pairs.push_back({8, 2, 0});
    mirelo::testing::TempDir temp;
    auto config = exposing();
    // Writing the file is a side effect of cluster(), so the ids and the exported clusters below
    // come from the same run. The temporary directory has to outlive both the run and the read.
    config.exportSettings.embeddingsPath = (temp / "embeddings.json").string();
    const auto ids = speakerIds(config, pairs);
    ASSERT_EQ(ids.size(), 11u);
    int unassigned = 0;
    // The id is the cluster number plus one, so the marker -2 shows up as S-1. Which of the three
    // slots loses is left open; only the count is fixed.
    for (std::size_t i = 8; i < 11; ++i) unassigned += ids[i] == "S-1";
    EXPECT_EQ(unassigned, 1);
    const auto exported = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(temp / "embeddings.json"));
    ASSERT_EQ(exported.size(), 11u);
    int minusTwo = 0;
    for (std::size_t i = 0; i < 11; ++i) {
        const auto cluster = exported[i].at("cluster").get<std::int64_t>();
        EXPECT_EQ(ids[i], "S" + std::to_string(cluster + 1));
        minusTwo += cluster == -2;
    }
    EXPECT_EQ(minusTwo, 1);
}

// The plain assignment is chosen so that the NaN entry falls back to the first centroid, hence S1.
// The first eight ids must still form two speakers, which shows that the NaN did not spread into
// the centroids.
TEST_F(ClusteringStage, ANaNEmbeddingIsLeftOutOfTrainingButStillAssigned) {
    auto pairs = turns();
    pairs.push_back({8, 1, -1});
    auto config = exposing();
    config.clustering.constrainedAssignment = false;
    const auto ids = speakerIds(config, pairs);
    ASSERT_EQ(ids.size(), 9u);
    EXPECT_EQ(ids[8], "S1");
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.begin() + 8).size(), 2u);
}

TEST_F(ClusteringStage, TimingsTakeTheStagesAndClampPostProcessingAtZero) {
    OfflineDiarizerManager manager;
    manager.initialize(models);
    auto input = prepared(turns());
    input.audioLoadingSeconds = 0.25;
    input.segmentationSeconds = 40;
    input.embeddingExtractionSeconds = 30;
    // The stage times add up to 70 s against 1 s of wall time, so a plain difference would be
    // negative; the expected post-processing time is 0.
    input.prepareWallSeconds = 1;  // the workers overlapped
    const auto result = manager.cluster(input);
    EXPECT_FALSE(result.chunkEmbeddings().has_value());
    const auto& timings = result.timings().value();
    EXPECT_EQ(timings.modelCompilationSeconds(), 2.5);
    EXPECT_EQ(timings.audioLoadingSeconds(), 0.25);
    EXPECT_EQ(timings.segmentationSeconds(), 40);
    EXPECT_EQ(timings.embeddingExtractionSeconds(), 30);
    EXPECT_GE(timings.speakerClusteringSeconds(), 0);
    EXPECT_EQ(timings.postProcessingSeconds(), 0);
    EXPECT_DOUBLE_EQ(timings.totalInferenceSeconds(), 70 + timings.speakerClusteringSeconds());
    // 2.5 compilation + 0.25 loading + 40 segmentation + 30 extraction = 72.75, with
    // post-processing adding 0. The inference total above counts only the 70 and the clustering.
    EXPECT_DOUBLE_EQ(timings.totalProcessingSeconds(), 72.75 + timings.speakerClusteringSeconds());

    input.segmentationSeconds = 0;
    input.embeddingExtractionSeconds = 0;
    input.prepareWallSeconds = 5;
    // Audio loading is still 0.25 here, yet the lower bound is the full 5, so loading time must
    // not be taken off the wall time.
    EXPECT_GE(manager.cluster(input).timings()->postProcessingSeconds(), 5);
}

// The first call has good input but no models, the second has models but no embeddings, so each
// error has one possible cause. FAIL() returns from the test rather than throwing, so the catch
// blocks cannot hide a missing exception.
TEST_F(ClusteringStage, NeedsModelsAndEmbeddings) {
    OfflineDiarizerManager manager;
    try {
        manager.cluster(prepared(turns()));
        FAIL();
    } catch (const OfflineDiarizationError& error) {
        EXPECT_STREQ(error.what(), "Model not loaded: offline-diarizer");
    }
    manager.initialize(models);
    try {
        manager.cluster(PreparedDiarization{});
        FAIL();
    } catch (const OfflineDiarizationError& error) {
        EXPECT_EQ(error.errorCase(), OfflineDiarizationError::Case::noSpeechDetected);
        EXPECT_STREQ(error.what(), "No speech detected in audio");
    }
}

TEST(ClusteringStageSteps, TrainingTakesTheFiniteEmbeddingsOrAllWhenNoneIs) {
    const auto timed = [](std::vector<float> values) {
        TimedEmbedding embedding;
        embedding.embedding256 = std::move(values);
        return embedding;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Entry 2 is empty and counts as finite, having no value that fails the check; one NaN or
    // infinity is enough to drop an entry.
    EXPECT_EQ(OfflineClusteringStageAccess::selectTrainingEmbeddings({timed({1, 2}), timed({offlineClusteringStageNan, 1}), timed({}), timed({0, -inf})}),
              (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(OfflineClusteringStageAccess::selectTrainingEmbeddings({timed({offlineClusteringStageNan}), timed({inf})}), (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(OfflineClusteringStageAccess::selectTrainingEmbeddings({}).empty());
}

TEST(ClusteringStageSteps, ClusterMeansComeInAscendingLabelOrder) {
    // Label 3 averages (1, 0) and (3, 0) to (2, 0). It lands at index 1, because labels are not
    // positions: gaps between them close up. Lists of unequal length give no centroids.
    EXPECT_EQ(OfflineClusteringStageAccess::computeCentroidsFromClusters({{1, 0}, {0, 4}, {3, 0}}, {3, 1, 3}),
              (std::vector<std::vector<double>>{{0, 4}, {2, 0}}));
    EXPECT_TRUE(OfflineClusteringStageAccess::computeCentroidsFromClusters({{1, 0}, {0, 4}}, {0}).empty());
}

TEST(ClusteringStageSteps, PlainAssignmentTakesTheFirstBestCosine) {
    const std::vector<std::vector<double>> centroids{{1, 0}, {0, 2}, {0, 5}};
    const double nanValue = std::numeric_limits<double>::quiet_NaN();
    // (0.1, 3) fits centroids 1 and 2 equally, since cosine ignores length, and (1, 1) ties with
    // all three at about 0.71; the lower index wins. NaN, a zero vector and a wrong length all end
    // at 0.
    EXPECT_EQ(OfflineClusteringStageAccess::assignEmbeddings({{3, 0.1}, {0.1, 3}, {1, 1}, {nanValue, 1}, {0, 0}, {1, 2, 3}}, centroids),
              (std::vector<std::int64_t>{0, 1, 0, 0, 0, 0}));
    // Index 0 is returned even without centroids, so a 0 does not prove that a centroid exists.
    EXPECT_EQ(OfflineClusteringStageAccess::assignEmbeddings({{1, 0}, {0, 1}}, {}), (std::vector<std::int64_t>{0, 0}));
    EXPECT_TRUE(OfflineClusteringStageAccess::assignEmbeddings({}, centroids).empty());
}

TEST(ClusteringStageSteps, TheChunkTableKeepsValidPairsAndTheLaterOfTwo) {
    SegmentationOutput segmentation;
    segmentation.numChunks = 2;
    segmentation.numSpeakers = 3;
    const auto timed = [](std::int64_t chunk, std::int64_t speaker) {
        TimedEmbedding embedding;
        embedding.chunkIndex = chunk;
        embedding.speakerIndex = speaker;
        return embedding;
    };
    // The second (0, 0) overwrites cluster 0 with 1, and (1, 2) gets 1. The rest leave -2 in the
    // table: chunk 2, speaker 3 and chunk -1 are out of range, cluster 2 is not below the count of
    // 2, and (0, 1) is already -2.
    const std::vector<TimedEmbedding> embeddings{timed(0, 0), timed(0, 0), timed(1, 2), timed(2, 0),
                                                 timed(1, 3), timed(1, 1), timed(-1, 0), timed(0, 1), timed(0, 2)};
    const std::vector<std::int64_t> assignments{0, 1, 1, 0, 0, 2, 0, -2};  // the last embedding has none
    EXPECT_EQ(OfflineClusteringStageAccess::buildChunkAssignments(segmentation, embeddings, assignments, 2),
              (std::vector<std::vector<std::int64_t>>{{1, -2, -2}, {-2, -2, 1}}));
}

TEST(ClusteringStageSteps, TheExportWritesCompactRecordsInMemberOrderAndMinusOneBeyondTheAssignments) {
    mirelo::testing::TempDir temp;
    OfflineDiarizerManager manager;
    TimedEmbedding first;
    first.chunkIndex = 3;
    first.speakerIndex = 1;
    first.startFrame = 4;
    first.endFrame = 9;
    // Set on purpose with no counterpart in the expected text: the export leaves the frame weights
    // out.
    first.frameWeights = {0.5f};
    first.startTime = 6.5;
    first.endTime = 7.25;
    first.embedding256 = {0.1f, -2.0f};
    first.rho128 = {0.5, 1e-3};
    TimedEmbedding second = first;
    second.chunkIndex = 4;
    const auto path = (temp / "out.json").string();
    platform::foundation::FileIO::write(path, "an older, longer file that is replaced");
    // One assignment for two records: the first keeps its -2 as it is, the second gets -1.
    OfflineClusteringStageAccess::exportEmbeddings(manager, {first, second}, {-2}, path);
    // The text is compared exactly, so number formatting counts too: 0.1f must appear as 0.1 and
    // not with the digits of its double value, and -2.0 keeps its decimal.
    const std::string fields = R"("speakerIndex":1,"startFrame":4,"endFrame":9,"startTime":6.5,"endTime":7.25,)"
                               R"("embedding256":[0.1,-2.0],"rho128":[0.5,0.001],"cluster":)";
    EXPECT_EQ(platform::foundation::FileIO::read(path),
              R"([{"chunkIndex":3,)" + fields + R"(-2},{"chunkIndex":4,)" + fields + "-1}]");
}

}  // namespace
