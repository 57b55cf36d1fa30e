/*
 * Pins down the diarizer's plain value types: default settings, segments, results, stage timings
 * and chunk embeddings. Most checks compare exactly, because defaults, derived thresholds and
 * stored values must not drift by even one rounding step. The JSON tests send a value through text
 * and back, then damage one key at a time from a fresh copy and expect a JsonError. The timing
 * tests also fix how totals, percentages and the slowest stage follow from the six stage
 * durations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "aurivox/diarizer/ChunkEmbedding.h"
#include "aurivox/diarizer/DiarizationResult.h"
#include "aurivox/diarizer/DiarizerConfig.h"
#include "aurivox/diarizer/PipelineTimings.h"
#include "aurivox/diarizer/TimedSpeakerSegment.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"

using aurivox::ChunkEmbedding;
using aurivox::DiarizationResult;
using aurivox::DiarizerConfig;
using aurivox::PipelineTimings;
using aurivox::TimedSpeakerSegment;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonText;

namespace {

TEST(DiarizerConfig, DefaultsHoldTheSharedValuesAndACopyChangesOneField) {
    const DiarizerConfig& config = DiarizerConfig::defaultConfig();
    EXPECT_EQ(config.clusteringThreshold, 0.7f);
    EXPECT_EQ(config.minSpeechDuration, 1.0f);
    EXPECT_EQ(config.minEmbeddingUpdateDuration, 2.0f);
    EXPECT_EQ(config.minSilenceGap, 0.5f);
    EXPECT_EQ(config.numClusters, -1);
    EXPECT_EQ(config.minActiveFramesCount, 10.0f);
    EXPECT_FALSE(config.debugMode);
    EXPECT_EQ(config.chunkDuration, 10.0f);
    EXPECT_EQ(config.chunkOverlap, 0.0f);
    // A value-initialized config must equal the shared default, so a default changed in only one
    // of the two places fails here.
    EXPECT_EQ(DiarizerConfig{}, config);

    // The nine fields in declaration order.
    const DiarizerConfig ordered{0.5f, 2.0f, 3.0f, 0.25f, 4, 12.0f, true, 5.0f, 1.0f};
    EXPECT_EQ(ordered.clusteringThreshold, 0.5f);
    EXPECT_EQ(ordered.numClusters, 4);
    EXPECT_TRUE(ordered.debugMode);
    EXPECT_EQ(ordered.chunkOverlap, 1.0f);

    DiarizerConfig changed = config;
    changed.clusteringThreshold = 0.6f;
    DiarizerConfig restored = changed;
    restored.clusteringThreshold = 0.7f;
    EXPECT_EQ(restored, config);
}

TEST(DiarizerConfig, DerivedThresholdsAreThirtyTwoBitProducts) {
    // The manager hands its database these two products of the base threshold.
    const float base = DiarizerConfig::defaultConfig().clusteringThreshold;
    const float speakerThreshold = base * 1.2f;
    const float embeddingThreshold = base * 0.8f;
    // 0.84000003f and 0.84f are neighbouring floats. Multiplying 0.7 by 1.2 in double and rounding
    // afterwards gives the second, so the exact comparisons tell the two ways of computing apart.
    // EXPECT_FLOAT_EQ would accept both.
    EXPECT_EQ(speakerThreshold, 0.84000003f);
    EXPECT_NE(speakerThreshold, 0.84f);
    EXPECT_EQ(embeddingThreshold, 0.56f);
}

TEST(TimedSpeakerSegment, KeepsItsArgumentsAndGetsAFreshIdEachTime) {
    const TimedSpeakerSegment a("3", {0.5f, -0.5f}, 1.5f, 4.0f, 0.75f);
    const TimedSpeakerSegment b("3", {0.5f, -0.5f}, 1.5f, 4.0f, 0.75f);
    // Equal arguments still give different ids, so an id identifies one segment object and not its
    // contents.
    EXPECT_NE(a.id(), b.id());
    EXPECT_EQ(a.speakerId(), "3");
    EXPECT_EQ(a.embedding(), (std::vector<float>{0.5f, -0.5f}));
    EXPECT_EQ(a.startTimeSeconds(), 1.5f);
    EXPECT_EQ(a.endTimeSeconds(), 4.0f);
    EXPECT_EQ(a.qualityScore(), 0.75f);
    // 4.0 - 1.5 = 2.5 has no rounding in binary, which is why an exact comparison works.
    EXPECT_EQ(a.durationSeconds(), 2.5f);
}

TEST(DiarizationResult, CarriesItsFourParts) {
    const DiarizationResult plain({TimedSpeakerSegment("1", {}, 0, 1, 1)});
    EXPECT_EQ(plain.segments().size(), 1u);
    // Parts left out of the constructor are absent, which differs from present but empty: below,
    // an empty chunk list still tests as set.
    EXPECT_FALSE(plain.speakerDatabase());
    EXPECT_FALSE(plain.chunkEmbeddings());
    EXPECT_FALSE(plain.timings());

    const DiarizationResult debug({}, std::map<std::string, std::vector<float>>{{"1", {1, 0}}},
                                  std::vector<ChunkEmbedding>{}, PipelineTimings(1, 2, 3, 4, 5, 6));
    ASSERT_TRUE(debug.speakerDatabase());
    EXPECT_EQ(debug.speakerDatabase()->at("1"), (std::vector<float>{1, 0}));
    ASSERT_TRUE(debug.chunkEmbeddings());
    EXPECT_TRUE(debug.chunkEmbeddings()->empty());
    ASSERT_TRUE(debug.timings());
    // The total is the sum of all six stages: 1 + 2 + 3 + 4 + 5 + 6 = 21.
    EXPECT_EQ(debug.timings()->totalProcessingSeconds(), 21);
}

TEST(PipelineTimings, TotalsAndPercentages) {
    const PipelineTimings timings(1, 2, 3, 4, 5, 5);
    // Inference covers segmentation, embedding extraction and clustering, 3 + 4 + 5 = 12.
    // Compilation, loading and post processing count only towards the overall 20.
    EXPECT_EQ(timings.totalInferenceSeconds(), 12);
    EXPECT_EQ(timings.totalProcessingSeconds(), 20);
    const auto percentages = timings.stagePercentages();
    ASSERT_EQ(percentages.size(), 6u);
    // Each share is the stage over the total times 100, here 1 / 20 = 5 percent.
    EXPECT_DOUBLE_EQ(percentages.at("Model Compilation"), 5);
    EXPECT_DOUBLE_EQ(percentages.at("Audio Loading"), 10);
    EXPECT_DOUBLE_EQ(percentages.at("Segmentation"), 15);
    EXPECT_DOUBLE_EQ(percentages.at("Embedding Extraction"), 20);
    EXPECT_DOUBLE_EQ(percentages.at("Speaker Clustering"), 25);
    EXPECT_DOUBLE_EQ(percentages.at("Post Processing"), 25);
    // Speaker Clustering and Post Processing tie: the earlier one is the bottleneck.
    EXPECT_EQ(timings.bottleneckStage(), "Speaker Clustering");
}

TEST(PipelineTimings, AllZeroHasNoPercentagesAndTheFirstStageAsBottleneck) {
    const PipelineTimings zero(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(zero.totalInferenceSeconds(), 0);
    EXPECT_EQ(zero.totalProcessingSeconds(), 0);
    // With a total of zero there is nothing to divide by, so the map comes back empty and a caller
    // must not look up a stage with at() unchecked.
    EXPECT_TRUE(zero.stagePercentages().empty());
    EXPECT_EQ(zero.bottleneckStage(), "Model Compilation");
}

TEST(PipelineTimings, BottleneckIsTheEarlierStageOnATie) {
    // The rows cover a tie between two middle stages, a tie of all six, a lone last stage, and a
    // later stage beating an earlier one, 3.5 against 3. A later stage wins only when it is
    // strictly longer.
    const struct {
        PipelineTimings timings;
        const char* bottleneck;
    } cases[] = {
        {PipelineTimings(0.5, 0.5, 2.0, 2.0, 1.0, 0.1), "Segmentation"},
        {PipelineTimings(1, 1, 1, 1, 1, 1), "Model Compilation"},
        {PipelineTimings(0, 0, 0, 0, 0, 0.1), "Post Processing"},
        {PipelineTimings(0, 3, 0, 3.5, 0, 0), "Embedding Extraction"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.timings.bottleneckStage(), c.bottleneck);
}

// Includes the two totals, so the tests below require these derived values in the JSON as well as
// the six stages.
const char* const timingKeys[] = {"modelCompilationSeconds",    "audioLoadingSeconds",      "segmentationSeconds",
                                  "embeddingExtractionSeconds", "speakerClusteringSeconds", "postProcessingSeconds",
                                  "totalInferenceSeconds",      "totalProcessingSeconds"};

TEST(PipelineTimings, RoundTripsThroughJsonAndNeedsEveryKey) {
    const PipelineTimings timings(0.25, 1.5, 2, 3.125, 0.5, 0.1);
    // Going through text and not just the Json object also tests number formatting: 0.1 has to
    // come back as the same double for the equality to hold.
    const Json json = JsonText::parse(JsonText::write(timings.toJson()));
    EXPECT_EQ(json.size(), 8u);
    for (const char* key : timingKeys) EXPECT_TRUE(json.contains(key)) << key;
    EXPECT_EQ(PipelineTimings::fromJson(json), timings);

    // The totals are read as stored.
    Json edited = json;
    // The stages add up to 7.475, so reading back 99 shows that the total is not recomputed.
    edited["totalProcessingSeconds"] = 99.0;
    EXPECT_EQ(PipelineTimings::fromJson(edited).totalProcessingSeconds(), 99.0);

    for (const char* key : timingKeys) {
        Json missing = json;
        missing.erase(key);
        EXPECT_THROW(PipelineTimings::fromJson(missing), JsonError) << key;
    }
    Json wrongType = json;
    // A numeric string is not converted; the value has to be a JSON number.
    wrongType["segmentationSeconds"] = "2";
    EXPECT_THROW(PipelineTimings::fromJson(wrongType), JsonError);
}

TEST(ChunkEmbedding, RoundTripsThroughJsonAndNeedsEveryKey) {
    // Three and two values are enough here: neither vector's length is checked against the number
    // in its key. 1.0 / 3 has no short decimal form and so tests the digits written for doubles.
    const ChunkEmbedding embedding{"2", 3, 1, 30.0, 40.5, {0.1f, -0.25f, 0.84f}, {1.0 / 3, -2.5}};
    const std::string text = JsonText::write(embedding.toJson());
    // Floats keep their own shortest digits.
    EXPECT_NE(text.find("[0.1,-0.25,0.84]"), std::string::npos) << text;
    const Json json = JsonText::parse(text);
    EXPECT_EQ(ChunkEmbedding::fromJson(json), embedding);

    for (const char* key :
         {"speakerId", "chunkIndex", "speakerIndex", "startTimeSeconds", "endTimeSeconds", "embedding256", "rho128"}) {
        Json missing = json;
        missing.erase(key);
        EXPECT_THROW(ChunkEmbedding::fromJson(missing), JsonError) << key;
    }
    Json notNumbers = json;
    // The first element is valid, so the error has to come from checking the elements and not just
    // the array type.
    notNumbers["embedding256"] = Json::array({0.5, "x"});
    EXPECT_THROW(ChunkEmbedding::fromJson(notNumbers), JsonError);
    Json fractionalIndex = json;
    // An index of 1.5 is refused, not cut down to 1.
    fractionalIndex["chunkIndex"] = 1.5;
    EXPECT_THROW(ChunkEmbedding::fromJson(fractionalIndex), JsonError);
}

TEST(ChunkEmbedding, ANonFiniteValueCannotBeEncoded) {
    ChunkEmbedding embedding{"1", 0, 0, 0, 1, {NAN}, {}};
    // JSON has no NaN, and the error comes from toJson itself, before any text is written.
    EXPECT_THROW(embedding.toJson(), JsonError);
}

}  // namespace
