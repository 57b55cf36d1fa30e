/*
 * Tests how VBx clustering refines warm-start labels and how speaker-count bounds are applied to
 * its result. The refinement tests feed feature vectors and labels to refine and look at the
 * responsibilities (gamma), speaker weights (pi), per-iteration ELBOs and hard labels. The
 * constraint tests build such an output by hand and pass it to applyConstraints with training
 * embeddings, which re-clusters only when the speaker count is out of bounds. Random input comes
 * from a fixed seed, so runs repeat.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "aurivox/diarizer/offline/clustering/VBxClustering.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/LogCapture.h"

namespace aurivox {

// Gives the tests a way to call runVBx directly with sizes that do not match any real data.
struct VBxClusteringTestAccess {
    static void runWithSizes(std::size_t frames, std::size_t speakers, std::size_t dimension) {
        // The sizes change places here: runVBx takes the dimension before the speaker count. The
        // vectors hold a single value whatever the sizes say, so a size must be refused before it
        // is used to index them.
        VBxClustering::runVBx({0.0}, frames, dimension, {1.0}, {1.0}, speakers, 1, 1e-4, 0.07, 0.8, 7);
    }
};

}  // namespace aurivox

using namespace aurivox;
using Labels = std::vector<std::int64_t>;
using Vectors = std::vector<std::vector<double>>;

namespace {

// The default psi has 128 entries to match the vectors of plantedSpeakers. Tests with
// two-dimensional features must pass a psi of length 2, or the fallback for mismatched lengths
// takes over.
VBxClustering vbx(std::int64_t maxIterations = 20, std::vector<double> psi = std::vector<double>(128, 1.0)) {
    OfflineDiarizerConfig config;
    config.vbx.maxIterations = maxIterations;
    return VBxClustering(config, PLDATransform(nullptr, std::move(psi)), AppLogger(LogCategory::vbxClustering));
}

// Sixty rho vectors of three speakers (20 each, interleaved): speaker means drawn with
// variance 30 per dimension, within-speaker noise of variance 1.
Vectors plantedSpeakers() {
    // The order of draws matters as well as the seed: the three means come first, then the noise
    // vector by vector, and changing that order changes the data of several tests.
    std::mt19937 engine(11);
    std::normal_distribution<double> unit(0, 1);
    Vectors means(3, std::vector<double>(128));
    for (auto& mean : means)
        for (double& x : mean) x = std::sqrt(30.0) * unit(engine);
    Vectors features;
    for (int t = 0; t < 60; ++t) {
        auto x = means[static_cast<std::size_t>(t % 3)];
        for (double& value : x) value += unit(engine);
        features.push_back(x);
    }
    return features;
}

TEST(VBxClustering, RecoversThreePlantedSpeakersFromAFaultyWarmStart) {
    const auto features = plantedSpeakers();
    Labels warm(60);
    for (int t = 0; t < 60; ++t) warm[static_cast<std::size_t>(t)] = t % 3;
    // Eight of the sixty labels are moved to the next speaker, for example frame 4 from 1 to 2, so
    // the refinement has something to correct while the majority in each cluster stays right.
    for (int t : {0, 4, 8, 13, 17, 22, 30, 41}) warm[static_cast<std::size_t>(t)] = (t + 1) % 3;  // wrong labels
    const auto output = vbx().refine(features, warm);
    ASSERT_EQ(output.hardClusters.size(), 1u);
    const auto& labels = output.hardClusters[0];
    ASSERT_EQ(labels.size(), 60u);
    // The first three frames stand for the three speakers and later frames are compared with them,
    // so the test does not depend on which number a speaker gets. Without the next check, one
    // label for everything would pass too.
    for (std::size_t t = 3; t < 60; ++t) EXPECT_EQ(labels[t], labels[t % 3]) << t;
    EXPECT_EQ(std::set<std::int64_t>(labels.begin(), labels.begin() + 3).size(), 3u);
    EXPECT_EQ(output.numClusters, 3);
    EXPECT_EQ(output.gamma.size(), 60u);
    EXPECT_EQ(output.pi.size(), 3u);
    // Each speaker owns 20 of the 60 frames, hence a third of the weight.
    for (double weight : output.pi) EXPECT_NEAR(weight, 1.0 / 3, 1e-6);
    EXPECT_FALSE(output.elbos.empty());
    EXPECT_LE(output.elbos.size(), 20u);
    EXPECT_TRUE(output.centroids.empty());
    EXPECT_FALSE(output.wasAdjusted);
    EXPECT_FALSE(output.originalClusterCount);
}

TEST(VBxClustering, WithoutIterationsTheSmoothedWarmStartStands) {
    const Vectors features{{1, 2}, {3, 4}, {5, 6}};
    const auto output = vbx(0, {1, 1}).refine(features, {0, 1, 0});
    // The softmax of 7 for the labelled cluster against 0 for the other: about 1096.6 / 1097.6.
    // The third vector is labelled 0, so its share of cluster 1 is the small remainder.
    const double kept = std::exp(7.0) / (std::exp(7.0) + 1);  // about 0.9991
    EXPECT_NEAR(kept, 0.9991, 1e-4);
    ASSERT_EQ(output.gamma.size(), 3u);
    EXPECT_NEAR(output.gamma[0][0], kept, 1e-12);
    EXPECT_NEAR(output.gamma[1][1], kept, 1e-12);
    EXPECT_NEAR(output.gamma[2][1], 1 - kept, 1e-12);
    // The weights stay uniform although two of the three labels are 0; label counts have no
    // influence until an iteration runs.
    EXPECT_EQ(output.pi, (std::vector<double>{0.5, 0.5}));
    EXPECT_TRUE(output.elbos.empty());
    EXPECT_EQ(output.hardClusters, (std::vector<Labels>{{0, 1, 0}}));
}

TEST(VBxClustering, OneClusterTakesEverything) {
    const auto output = vbx(5, {1, 1}).refine({{1, 2}, {-3, 4}, {5, 0.5}}, {0, 0, 0});
    EXPECT_EQ(output.numClusters, 1);
    for (const auto& row : output.gamma) EXPECT_EQ(row, std::vector<double>{1.0});
    EXPECT_EQ(output.pi, std::vector<double>{1.0});
    EXPECT_EQ(output.hardClusters, (std::vector<Labels>{{0, 0, 0}}));
    EXPECT_EQ(output.elbos.size(), 2u);  // unchanged after the second, never after the first
}

TEST(VBxClustering, ELBOsAreOnePerIterationRun) {
    const auto features = plantedSpeakers();
    Labels warm(60);
    // Runs of seven frames share a label while the speakers change at every frame, so each
    // starting cluster mixes the three speakers and the refinement is still moving after three
    // iterations.
    for (int t = 0; t < 60; ++t) warm[static_cast<std::size_t>(t)] = (t / 7) % 4;
    EXPECT_EQ(vbx(1).refine(features, warm).elbos.size(), 1u);
    EXPECT_EQ(vbx(3).refine(features, warm).elbos.size(), 3u);
    auto loose = vbx(20);
    // With a tolerance this large any change counts as converged. The first iteration has no
    // earlier ELBO to compare with, so the run stops after the second.
    loose.config.vbx.convergenceTolerance = 1e300;
    EXPECT_EQ(loose.refine(features, warm).elbos.size(), 2u);
}

TEST(VBxClustering, APsiOfTheWrongLengthFallsBackToOnes) {
    const auto features = plantedSpeakers();
    Labels warm(60);
    for (int t = 0; t < 60; ++t) warm[static_cast<std::size_t>(t)] = t % 2;
    aurivox::testing::LogCapture log;
    const auto fallback = vbx(20, {2.0, 3.0}).refine(features, warm);
    EXPECT_NE(log.release().find("PLDA psi dimension (2) mismatches rho dimension (128); falling back to identity"),
              std::string::npos);
    const auto ones = vbx(20).refine(features, warm);
    // Exact equality is meant: if the values 2 and 3 entered the calculation anywhere, the two
    // runs would differ.
    EXPECT_EQ(fallback.gamma, ones.gamma);
    EXPECT_EQ(fallback.elbos, ones.elbos);
}

TEST(VBxClustering, EmptyInputGivesAnEmptyOutput) {
    EXPECT_EQ(vbx().refine({}, {}).numClusters, 0);
    aurivox::testing::LogCapture log;
    // Two vectors of no dimensions are a different case from no vectors at all: the list is not
    // empty, and the problem is logged as well as answered with an empty output.
    const auto output = vbx().refine({{}, {}}, {0, 0});
    EXPECT_TRUE(output.gamma.empty() && output.pi.empty() && output.hardClusters.empty());
    EXPECT_NE(log.release().find("VBx received empty feature vectors"), std::string::npos);
}

TEST(VBxClustering, NoWarmStartLabelsMeansUniformResponsibilities) {
    // Without labels there is a single cluster, so a uniform share for each vector is the whole of
    // it, 1.0.
    const auto output = vbx(0, {1, 1}).refine({{1, 2}, {3, 4}}, {});
    EXPECT_EQ(output.numClusters, 1);
    EXPECT_EQ(output.gamma, (Vectors{{1.0}, {1.0}}));
}

TEST(VBxClustering, SizesBeyondThirtyTwoBitsAreRefused) {
    // 2^31 is one more than the largest signed 32-bit integer. The cases also fix the order of the
    // checks: with all three sizes too large the frame count is reported, then the speaker count,
    // then the dimension.
    const std::size_t tooLarge = std::size_t(1) << 31;
    const std::pair<std::array<std::size_t, 3>, const char*> cases[] = {
        {{tooLarge, tooLarge, tooLarge}, "VBx frame count exceeds supported range"},
        {{1, tooLarge, tooLarge}, "VBx speaker count exceeds supported range"},
        {{1, 1, tooLarge}, "VBx feature dimension exceeds supported range"},
    };
    for (const auto& [sizes, message] : cases) {
        try {
            VBxClusteringTestAccess::runWithSizes(sizes[0], sizes[1], sizes[2]);
            ADD_FAILURE() << "no error for " << message;
        } catch (const ASRError& error) {
            EXPECT_EQ(error.kind(), ASRError::Kind::processingFailed);
            EXPECT_EQ(error.message(), message);
        }
    }
}

// Builds a refinement result by hand. The cluster count is read from pi before pi is moved, and
// the label count from the stored gamma after its move. The hard labels are all 0 on purpose of
// simplicity, so a speaker count above one can only come from gamma and pi.
VBxOutput outputWith(Vectors gamma, std::vector<double> pi) {
    VBxOutput output;
    output.numClusters = static_cast<std::int64_t>(pi.size());
    output.gamma = std::move(gamma);
    output.pi = std::move(pi);
    output.hardClusters = {Labels(output.gamma.size(), 0)};
    return output;
}

// Ten embeddings of five directions, two each.
Vectors training() {
    Vectors embeddings;
    for (int i = 0; i < 10; ++i) {
        // Vectors i and i + 5 peak in the same place and differ in their background: 1 and 6 both
        // peak at index 1, over 0.01 and 0.06. The sixth component never holds a peak.
        std::vector<double> e(6, 0.01 * i);
        e[static_cast<std::size_t>(i % 5)] = 1;
        embeddings.push_back(e);
    }
    return embeddings;
}

TEST(VBxConstraints, TooManyAssignedSpeakersAreReclusteredToTheMaximum) {
    Vectors gamma;
    for (int i = 0; i < 10; ++i) {
        std::vector<double> row(5, 0.0);
        row[static_cast<std::size_t>(i % 5)] = 1;
        gamma.push_back(row);
    }
    const auto output = outputWith(gamma, std::vector<double>(5, 0.2));
    aurivox::testing::LogCapture log;
    // The bounds are a minimum of 2 and a maximum of 4, with the first, optional field left unset.
    // Five speakers are over the maximum, so the target is 4.
    const auto adjusted = VBxClustering::applyConstraints(output, training(), SpeakerCountConstraints{std::nullopt, 2, 4});
    const std::string logged = log.release();
    EXPECT_TRUE(adjusted.wasAdjusted);
    EXPECT_EQ(adjusted.numClusters, 4);
    EXPECT_EQ(adjusted.originalClusterCount, 5);
    EXPECT_EQ(adjusted.centroids.size(), 4u);
    ASSERT_EQ(adjusted.hardClusters.size(), 1u);
    EXPECT_EQ(std::set<std::int64_t>(adjusted.hardClusters[0].begin(), adjusted.hardClusters[0].end()).size(), 4u);
    // Re-clustering replaces the labels and centroids but keeps the responsibilities and weights,
    // so these still describe five speakers while numClusters says 4.
    EXPECT_EQ(adjusted.gamma, output.gamma);
    EXPECT_EQ(adjusted.pi, output.pi);
    EXPECT_NE(logged.find("Speaker count 5 outside bounds [2, 4]; re-clustering to 4"), std::string::npos);
}

TEST(VBxConstraints, OneActiveWeightIsReclusteredToTheMinimum) {
    // The responsibilities name three speakers, but weights of 1e-9 and 1e-7 are too small to
    // count. That leaves one active speaker, below the minimum of 2.
    const auto output = outputWith({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0},
                                    {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                                   {0.99, 1e-9, 1e-7});
    const auto adjusted = VBxClustering::applyConstraints(output, training(), SpeakerCountConstraints{std::nullopt, 2, 4});
    EXPECT_TRUE(adjusted.wasAdjusted);
    EXPECT_EQ(adjusted.numClusters, 2);
    EXPECT_EQ(adjusted.originalClusterCount, 1);
    EXPECT_EQ(adjusted.centroids.size(), 2u);
}

TEST(VBxConstraints, ACountWithinTheBoundsOrNoBoundsLeaveTheOutputAlone) {
    const auto output = outputWith({{0.9, 0.1}, {0.2, 0.8}}, {0.5, 0.5});
    // Two speakers are checked once without any bounds and once with bounds of 1 to 3. In both
    // cases the centroids stay empty, since they are filled only by re-clustering.
    for (const auto& constraints :
         {std::optional<SpeakerCountConstraints>(), std::optional(SpeakerCountConstraints{std::nullopt, 1, 3})}) {
        const auto same = VBxClustering::applyConstraints(output, {{1, 0}, {0, 1}}, constraints);
        EXPECT_FALSE(same.wasAdjusted);
        EXPECT_TRUE(same.centroids.empty());
        EXPECT_EQ(same.hardClusters, output.hardClusters);
        EXPECT_EQ(same.numClusters, 2);
    }
}

}  // namespace
