/*
 * Pins down the offline diarizer's configuration record, its error texts and the cluster counts of
 * VBxOutput, with no model or audio involved. A table of rows drives one parameterized test: each
 * row changes a default configuration, failure() turns a throw from validate() into an optional,
 * and the test compares the case, the bare message and the prefixed what(). Separate tests after
 * the table fix the preset values, the long positional constructor, the sample arithmetic and how
 * speaker counts override each other. Texts are compared in full, so rewording a message in the
 * library means changing its row here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "aurivox/diarizer/offline/OfflineDiarizationError.h"
#include "aurivox/diarizer/offline/OfflineDiarizerConfig.h"
#include "aurivox/diarizer/offline/VBxOutput.h"

using namespace aurivox;

namespace {

using OfflineDiarizerConfigCase = OfflineDiarizationError::Case;
// NaN compares false with everything, so a check written as "x <= 0" would let it pass. The rows
// using it make sure each rule they touch is phrased to fail on NaN.
constexpr double offlineDiarizerConfigNan = std::numeric_limits<double>::quiet_NaN();

struct Rule {
    const char* name;
    std::function<void(OfflineDiarizerConfig&)> change;
    std::optional<OfflineDiarizerConfigCase> errorCase;  // none: passes
    // The message without its prefix. It is not read when errorCase is empty, because the test
    // returns before comparing it.
    std::string text;
};

// Catches only OfflineDiarizationError; any other exception escapes and fails the running test.
// The error is returned as a copy, so it outlives the handler.
std::optional<OfflineDiarizationError> failure(const OfflineDiarizerConfig& config) {
    try {
        config.validate();
        return std::nullopt;
    } catch (const OfflineDiarizationError& error) {
        return error;
    }
}

class ValidationRule : public ::testing::TestWithParam<Rule> {};

TEST_P(ValidationRule, ReportsTheFirstBrokenRuleWithItsText) {
    // Each row starts from a fresh default, which the "defaults" row proves valid, so a failure
    // can come only from the row's own change.
    OfflineDiarizerConfig config;
    GetParam().change(config);
    const auto error = failure(config);
    if (!GetParam().errorCase) {
        // The streamed text is evaluated only if the expectation fails, which is exactly when
        // error holds a value, so an empty optional is not dereferenced.
        EXPECT_FALSE(error) << error->what();
        return;
    }
    // ASSERT rather than EXPECT, because the checks below dereference error.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), *GetParam().errorCase);
    EXPECT_EQ(error->message(), GetParam().text);
    // message() stays bare while what() adds a prefix picked by the case: batch0 gives "Invalid
    // batch size: embeddingBatchSize must be > 0".
    const std::string prefix =
        *GetParam().errorCase == OfflineDiarizerConfigCase::invalidBatchSize ? "Invalid batch size: " : "Invalid configuration: ";
    EXPECT_EQ(std::string(error->what()), prefix + GetParam().text);
}

// The case of every failing row except batch0 and batch33, which expect invalidBatchSize.
const OfflineDiarizerConfigCase invalid = OfflineDiarizerConfigCase::invalidConfiguration;

// Rows come in pairs around a limit where the limit itself matters: threshold 2 passes and
// 2.000001 fails, batch 32 passes and 33 fails. Row names become test name suffixes, so they must
// be unique and made of letters and digits. The zeroVoteWhileDisabled row shows that a duration is
// checked even when the feature using it is switched off.
INSTANTIATE_TEST_SUITE_P(
    OfflineDiarizerConfig, ValidationRule,
    ::testing::Values(
        Rule{"defaults", [](auto&) {}, std::nullopt, ""},
        Rule{"threshold2", [](auto& c) { c.clustering.threshold = 2; }, std::nullopt, ""},
        Rule{"threshold0", [](auto& c) { c.clustering.threshold = 0; }, invalid,
             "clustering.threshold must be within (0, 2], got 0.0"},
        Rule{"thresholdAbove2", [](auto& c) { c.clustering.threshold = 2.000001; }, invalid,
             "clustering.threshold must be within (0, 2], got 2.000001"},
        Rule{"thresholdNaN", [](auto& c) { c.clustering.threshold = offlineDiarizerConfigNan; }, invalid,
             "clustering.threshold must be within (0, 2], got nan"},
        Rule{"fa", [](auto& c) { c.Fa() = 0; }, invalid,
             "clustering warm-start Fa/Fb must be positive (Fa=0.0, Fb=0.8)"},
        Rule{"fbNaN", [](auto& c) { c.Fb() = offlineDiarizerConfigNan; }, invalid,
             "clustering warm-start Fa/Fb must be positive (Fa=0.07, Fb=nan)"},
        Rule{"window", [](auto& c) { c.windowDuration() = -1.5; }, invalid,
             "segmentation.windowDurationSeconds must be positive, got -1.5"},
        Rule{"windowAndTolerance",
             [](auto& c) {
                 // Two rules are broken at once and only the window is reported, so validate() has
                 // to test the window before the tolerance. Reordering its checks breaks this row.
                 c.windowDuration() = 0;
                 c.convergenceTolerance() = 0;
             },
             invalid, "segmentation.windowDurationSeconds must be positive, got 0.0"},
        Rule{"sampleRate", [](auto& c) { c.sampleRate() = 0; }, invalid, "sampleRate must be positive"},
        Rule{"stepRatio1", [](auto& c) { c.segmentationStepRatio() = 1; }, std::nullopt, ""},
        Rule{"stepRatio0", [](auto& c) { c.segmentationStepRatio() = 0; }, invalid,
             "segmentation.stepRatio must be within (0, 1], got 0.0"},
        Rule{"stepRatioNaN", [](auto& c) { c.segmentationStepRatio() = offlineDiarizerConfigNan; }, invalid,
             "segmentation.stepRatio must be within (0, 1], got nan"},
        Rule{"batch0", [](auto& c) { c.embeddingBatchSize() = 0; }, OfflineDiarizerConfigCase::invalidBatchSize,
             "embeddingBatchSize must be > 0"},
        Rule{"batch1", [](auto& c) { c.embeddingBatchSize() = 1; }, std::nullopt, ""},
        Rule{"batch32", [](auto& c) { c.embeddingBatchSize() = 32; }, std::nullopt, ""},
        Rule{"batch33", [](auto& c) { c.embeddingBatchSize() = 33; }, OfflineDiarizerConfigCase::invalidBatchSize,
             "embeddingBatchSize must be <= 32 to fit PLDA batch limits"},
        Rule{"iterations", [](auto& c) { c.maxVBxIterations() = 0; }, invalid, "maxVBxIterations must be > 0, got 0"},
        Rule{"tolerance", [](auto& c) { c.convergenceTolerance() = offlineDiarizerConfigNan; }, invalid,
             "convergenceTolerance must be positive"},
        Rule{"minSegment", [](auto& c) { c.minSegmentDuration() = -0.1; }, invalid,
             "embedding.minSegmentDuration must be >= 0"},
        Rule{"minGap", [](auto& c) { c.minGapDuration() = offlineDiarizerConfigNan; }, invalid, "minGapDuration must be >= 0"},
        Rule{"zeroVoteWhileDisabled", [](auto& c) { c.zeroVoteReembed.minDurationSeconds = -1; }, invalid,
             "zeroVoteReembed.minDurationSeconds must be >= 0, got -1.0"},
        Rule{"minDurationOn", [](auto& c) { c.segmentationMinDurationOn() = -1; }, invalid,
             "segmentation.minDurationOn must be >= 0"},
        Rule{"minDurationOff", [](auto& c) { c.segmentationMinDurationOff() = offlineDiarizerConfigNan; }, invalid,
             "segmentation.minDurationOff must be >= 0"},
        Rule{"onsetEqualsOffset",
             [](auto& c) {
                 // Equal thresholds pass: the offset's upper limit, the onset, is itself allowed.
                 c.speechOnsetThreshold() = 0.5f;
                 c.speechOffsetThreshold() = 0.5f;
             },
             std::nullopt, ""},
        Rule{"onsetAboveOne",
             [](auto& c) {
                 // The offset of 5 is out of range too, but the onset is judged first. The
                 // expected "1.2" also requires the value to be printed as a float; widened to
                 // double it would read 1.2000000476837158.
                 c.speechOnsetThreshold() = 1.2f;
                 c.speechOffsetThreshold() = 5.0f;
             },
             invalid, "speechOnsetThreshold must be within [0, 1], got 1.2"},
        Rule{"offsetAboveOnset",
             [](auto& c) {
                 // 0.5 would fit within [0, 1]; it fails because the offset's ceiling is the
                 // onset, here 0.4.
                 c.speechOnsetThreshold() = 0.4f;
                 c.speechOffsetThreshold() = 0.5f;
             },
             invalid, "speechOffsetThreshold must be within [0, speechOnsetThreshold], got 0.5"},
        Rule{"offsetNaN", [](auto& c) { c.speechOffsetThreshold() = std::nanf(""); }, invalid,
             "speechOffsetThreshold must be within [0, speechOnsetThreshold], got nan"},
        Rule{"unruledFields",
             [](auto& c) {
                 // validate() has no rule for these fields: a minimum of 7 above a maximum of -3,
                 // an export path and a NaN skip threshold all pass. withSpeakers() returns a
                 // changed copy, hence the assignment back to c.
                 c = c.withSpeakers(std::optional<std::int64_t>(7), std::optional<std::int64_t>(-3));
                 c.exposeChunkEmbeddings = true;
                 c.embeddingExportPath() = "/nowhere/at/all.json";
                 c.embeddingSkipStrategy() = OfflineDiarizerConfig::EmbeddingSkipStrategy::maskSimilarity(offlineDiarizerConfigNan);
             },
             std::nullopt, ""}),
    [](const ::testing::TestParamInfo<Rule>& info) { return std::string(info.param.name); });

TEST(OfflineDiarizerConfig, DefaultsAreTheCommunityPresets) {
    const OfflineDiarizerConfig config = OfflineDiarizerConfig::defaultConfig();
    // A step is the window times the step ratio: 32000 of 160000 samples is a ratio of 0.2, so
    // neighbouring windows share four fifths of their samples.
    EXPECT_EQ(config.samplesPerWindow(), 160000);
    EXPECT_EQ(config.samplesPerStep(), 32000);
    EXPECT_EQ(config.clusteringThreshold(), 0.6);
    EXPECT_EQ(config.Fa(), 0.07);
    EXPECT_EQ(config.Fb(), 0.8);
    EXPECT_EQ(config.embeddingBatchSize(), 32);
    EXPECT_EQ(config.minSegmentDuration(), 1.0);
    EXPECT_EQ(config.maxVBxIterations(), 20);
    EXPECT_EQ(config.convergenceTolerance(), 1e-4);
    EXPECT_EQ(config.minGapDuration(), 0.1);
    EXPECT_TRUE(config.exclusiveSegments());
    EXPECT_FALSE(config.zeroVoteReembed.enabled);
    EXPECT_EQ(config.zeroVoteReembed.minDurationSeconds, 0.4);
    EXPECT_FALSE(config.embeddingExportPath());
    EXPECT_TRUE(config.clustering.constrainedAssignment);
    EXPECT_EQ(config.embeddingSkipStrategy(), OfflineDiarizerConfig::EmbeddingSkipStrategy::none());
    // Comparing whole records ties the default to the preset of each section, so a default that
    // drifts from its preset fails here.
    EXPECT_EQ(config, OfflineDiarizerConfig(OfflineDiarizerConfig::Segmentation::community(),
                                            OfflineDiarizerConfig::Embedding::community(),
                                            OfflineDiarizerConfig::Clustering::community(),
                                            OfflineDiarizerConfig::VBx::community(),
                                            OfflineDiarizerConfig::PostProcessing::community(),
                                            OfflineDiarizerConfig::ZeroVoteReembed::disabled(),
                                            OfflineDiarizerConfig::Export::none(), false));
}

TEST(OfflineDiarizerConfig, TheFlatFormFillsTheNestedRecords) {
    // Many neighbouring arguments are plain numbers that convert into one another silently.
    // Adjacent numbers therefore differ, and the values checked against known defaults differ from
    // those too, so a swapped or dropped argument shows up below.
    const OfflineDiarizerConfig config(0.7, 0.1, 0.9, 8.0, 8000, 0.5, 16, false,
                                       OfflineDiarizerConfig::EmbeddingSkipStrategy::maskSimilarity(0.95f), 0.5, 0.2,
                                       false, 0.6f, 0.3f, 0.25, 0.15, 12, 1e-3, std::string("/tmp/e.json"));
    EXPECT_EQ(config.clustering.threshold, 0.7);
    EXPECT_EQ(config.clustering.warmStartFa, 0.1);
    EXPECT_EQ(config.clustering.warmStartFb, 0.9);
    EXPECT_EQ(config.segmentation.windowDurationSeconds, 8.0);
    EXPECT_EQ(config.segmentation.sampleRate, 8000);
    EXPECT_EQ(config.segmentation.stepRatio, 0.5);
    EXPECT_EQ(config.embedding.batchSize, 16);
    EXPECT_FALSE(config.embedding.excludeOverlap);
    EXPECT_EQ(config.embedding.skipStrategy.kind, OfflineDiarizerConfig::EmbeddingSkipStrategy::Kind::maskSimilarity);
    EXPECT_EQ(config.embedding.skipStrategy.threshold, 0.95f);
    EXPECT_EQ(config.embedding.minSegmentDurationSeconds, 0.5);
    EXPECT_EQ(config.postProcessing.minGapDurationSeconds, 0.2);
    EXPECT_FALSE(config.postProcessing.exclusiveSegments);
    EXPECT_EQ(config.segmentation.speechOnsetThreshold, 0.6f);
    EXPECT_EQ(config.segmentation.speechOffsetThreshold, 0.3f);
    EXPECT_EQ(config.segmentation.minDurationOn, 0.25);
    EXPECT_EQ(config.segmentation.minDurationOff, 0.15);
    EXPECT_EQ(config.vbx.maxIterations, 12);
    EXPECT_EQ(config.vbx.convergenceTolerance, 1e-3);
    EXPECT_EQ(config.exportSettings.embeddingsPath, "/tmp/e.json");
    // The flat form has no parameters for these settings, so they must keep their defaults.
    EXPECT_FALSE(config.clustering.numSpeakers || config.clustering.minSpeakers || config.clustering.maxSpeakers);
    EXPECT_TRUE(config.clustering.constrainedAssignment);
    EXPECT_EQ(config.zeroVoteReembed, OfflineDiarizerConfig::ZeroVoteReembed::disabled());
    EXPECT_FALSE(config.exposeChunkEmbeddings);
    // 8.0 s at 8000 samples per second is 64000, and the step ratio of 0.5 makes 32000 of it.
    EXPECT_EQ(config.samplesPerWindow(), 64000);
    EXPECT_EQ(config.samplesPerStep(), 32000);
}

TEST(OfflineDiarizerConfig, TheStepIsAtLeastOneSample) {
    OfflineDiarizerConfig config;
    config.segmentationStepRatio() = 0.000001;  // 0.16 samples
    // Plain truncation would give 0, a step that never moves forward, so the result is held at 1.
    EXPECT_EQ(config.samplesPerStep(), 1);
    // 0.99999 s at 3 samples per second is 2.99997 samples.
    config.windowDuration() = 0.99999;
    config.sampleRate() = 3;
    EXPECT_EQ(config.samplesPerWindow(), 2);  // truncated, not rounded
}

TEST(OfflineDiarizerConfig, SpeakerCountsReplaceEachOther) {
    OfflineDiarizerConfig bounded = OfflineDiarizerConfig().withSpeakers(std::int64_t(2), std::int64_t(5));
    // Moved away from its default of true, so the copy made below proves that withSpeakers() keeps
    // the other clustering settings.
    bounded.clustering.constrainedAssignment = false;
    // An exact count clears both bounds.
    const auto exact = bounded.withSpeakers(3);
    EXPECT_EQ(exact.clustering.numSpeakers, 3);
    EXPECT_FALSE(exact.clustering.minSpeakers);
    EXPECT_FALSE(exact.clustering.maxSpeakers);
    EXPECT_FALSE(exact.clustering.constrainedAssignment);
    EXPECT_EQ(bounded.clustering.minSpeakers, 2);  // the receiver is unchanged
    EXPECT_FALSE(bounded.clustering.numSpeakers);

    // The opposite direction: giving bounds clears an exact count, and nullopt leaves that bound
    // open.
    const auto fromExact = OfflineDiarizerConfig().withSpeakers(4).withSpeakers(std::int64_t(2), std::nullopt);
    EXPECT_EQ(fromExact.clustering.minSpeakers, 2);
    EXPECT_FALSE(fromExact.clustering.maxSpeakers);
    EXPECT_FALSE(fromExact.clustering.numSpeakers);
}

TEST(OfflineDiarizationError, EveryCaseHasItsDescription) {
    EXPECT_STREQ(OfflineDiarizationError::modelNotLoaded("FBank").what(), "Model not loaded: FBank");
    EXPECT_STREQ(OfflineDiarizationError::processingFailed("x").what(), "Processing failed: x");
    EXPECT_STREQ(OfflineDiarizationError::exportFailed("disk full").what(), "Failed to export data: disk full");
    // This case carries no detail, so its description stands without a colon and suffix.
    EXPECT_EQ(OfflineDiarizationError::noSpeechDetected().errorDescription(), "No speech detected in audio");
}

TEST(VBxOutput, CountsActiveAndAssignedClusters) {
    VBxOutput output;
    output.numClusters = 3;
    // With pi empty there are no weights to judge, so both counts fall back to numClusters.
    EXPECT_EQ(output.activeClusterCount(), 3);
    EXPECT_EQ(output.assignedClusterCount(), 3);
    // The weight of 1e-7 is too small to count as active, which leaves the two clusters at 0.5.
    output.pi = {0.5, 1e-7, 0.5};
    EXPECT_EQ(output.activeClusterCount(), 2);
    EXPECT_EQ(output.assignedClusterCount(), 2);  // no rows: the active count
    // Each row votes for its largest entry, and a tie goes to the first: the rows pick clusters 2,
    // 0 and 1, so three are assigned. Cluster 1 counts although its weight in pi is negligible, so
    // this count can exceed the active one.
    output.gamma = {{0.3, 0.3, 0.4}, {0.5, 0.5, 0}, {0.1, 0.9, 0}};
    EXPECT_EQ(output.assignedClusterCount(), 3);
    // An empty row casts no vote. Both remaining rows pick cluster 1; counting the empty row as
    // cluster 0 would give 2.
    output.gamma = {{}, {0.2, 0.8, 0}, {0.1, 0.9, 0}};
    EXPECT_EQ(output.assignedClusterCount(), 1);
    // Rows exist but none can vote, so the active count of 2 is used again.
    output.gamma = {{}, {}};
    EXPECT_EQ(output.assignedClusterCount(), 2);
}

}  // namespace
