#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "OfflineReferences.h"
#include "aurivox/diarizer/offline/clustering/AHCClustering.h"
#include "aurivox/diarizer/offline/clustering/FastClusterWrapper.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/LogCapture.h"

using namespace aurivox;
using Labels = std::vector<std::int64_t>;
using Vectors = std::vector<std::vector<double>>;

namespace {

constexpr double centroidLinkageNan = std::numeric_limits<double>::quiet_NaN();

std::vector<double> linkage(const std::vector<double>& data, std::size_t n, std::size_t d) {
    std::vector<double> out(4 * (n - 1), -7.0);
    EXPECT_EQ(fastcluster_compute_centroid_linkage(data.data(), n, d, out.data(), out.size()), 0);
    return out;
}

// Each merge as its sorted leaf set, with its height.
std::map<std::vector<std::int64_t>, double> leafSets(const std::vector<double>& dendrogram, std::size_t n) {
    std::vector<std::vector<std::int64_t>> members;
    for (std::size_t i = 0; i < n; ++i) members.push_back({static_cast<std::int64_t>(i)});
    std::map<std::vector<std::int64_t>, double> merges;
    for (std::size_t s = 0; s + 1 < n; ++s) {
        auto leaves = members[static_cast<std::size_t>(dendrogram[4 * s])];
        const auto& other = members[static_cast<std::size_t>(dendrogram[4 * s + 1])];
        leaves.insert(leaves.end(), other.begin(), other.end());
        std::sort(leaves.begin(), leaves.end());
        EXPECT_EQ(dendrogram[4 * s + 3], static_cast<double>(leaves.size()));
        EXPECT_LT(dendrogram[4 * s], dendrogram[4 * s + 1]);
        members.push_back(leaves);
        merges[leaves] = dendrogram[4 * s + 2];
    }
    return merges;
}

TEST(CentroidLinkage, ChecksItsArgumentsInOrder) {
    const std::vector<double> data{0, 0, 1, 1, 3, 3};
    std::vector<double> out(8, -7.0);
    struct Case {
        const double* data;
        std::size_t n, d;
        double* out;
        std::size_t outCount;
        std::int32_t status;
    };
    const std::size_t huge = std::size_t(1) << 31;
    const Case cases[] = {
        {nullptr, 3, 2, out.data(), 8, 1},           {data.data(), 3, 2, nullptr, 8, 1},
        {data.data(), 0, 0, out.data(), 0, 0},       {data.data(), 3, 0, out.data(), 8, 1},
        {data.data(), huge, 2, out.data(), 8, 2},    {data.data(), 3, huge, out.data(), 8, 2},
        {data.data(), 3, 2, out.data(), 7, 3},       {data.data(), 1, 2, out.data(), 0, 0},
        {data.data(), 3, 2, out.data(), 8, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::fill(out.begin(), out.end(), -7.0);
        EXPECT_EQ(fastcluster_compute_centroid_linkage(c.data, c.n, c.d, c.out, c.outCount), c.status) << "case " << i;
        if (c.status != 0 || c.n < 2) {
            EXPECT_EQ(out, std::vector<double>(8, -7.0)) << "case " << i;
        }
    }
    // n = 3: 4n − 5 = 7 is too small; 8 succeeds and fills two rows.
    EXPECT_EQ(out[3], 2.0);
    EXPECT_EQ(out[7], 3.0);
}

TEST(CentroidLinkage, ANaNDistanceIsStatusFive) {
    const std::vector<double> data{0, 0, centroidLinkageNan, 1, 3, 3};
    std::vector<double> out(8);
    EXPECT_EQ(fastcluster_compute_centroid_linkage(data.data(), 3, 2, out.data(), out.size()), 5);
}

TEST(CentroidLinkage, AHandWorkedTreeWithAnInversion) {
    // Leaves 0 and 1 lie 4 apart and merge first; their centroid (2, 0) is 3.9 from leaf 2,
    // below the 4 of the merge before: an inversion. Then the root, at the distance from
    // (2, 1.3) to (2, 20).
    const std::vector<double> data{0, 0, 4, 0, 2, 3.9, 2, 20};
    const auto out = linkage(data, 4, 2);
    const std::vector<double> expected{0, 1, 4, 2, 2, 4, 3.9, 3, 3, 5, 18.7, 4};
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-12) << i;

    // Cut top-down at 3.95: the root (18.7) splits; node 5 at 3.9 qualifies and takes its
    // whole subtree, although node 4 below it lies at 4 > 3.95.
    // The right child is taken first, so node 5's leaves are labelled before leaf 3.
    EXPECT_EQ(AHCClustering::assignmentsFromDendrogram(out, 4, 3.95), (Labels{0, 0, 0, 1}));
    // Below every height: leaves in the order the walk meets them (1, 0, 2, 3), renumbered
    // by first appearance afterwards.
    EXPECT_EQ(AHCClustering::assignmentsFromDendrogram(out, 4, 3.5), (Labels{1, 0, 2, 3}));
    EXPECT_EQ(AHCClustering::remapClusterIds({1, 0, 2, 3}), (Labels{0, 1, 2, 3}));
    EXPECT_EQ(AHCClustering::remapClusterIds({4, 4, 9, 0, 9}), (Labels{0, 0, 1, 2, 1}));
    EXPECT_EQ(AHCClustering::assignmentsFromDendrogram(out, 4, 20), (Labels{0, 0, 0, 0}));
    EXPECT_EQ(AHCClustering::assignmentsFromDendrogram(out, 4, centroidLinkageNan), (Labels{1, 0, 2, 3}));
    EXPECT_EQ(AHCClustering::assignmentsFromDendrogram({}, 1, 0.5), (Labels{0}));
    EXPECT_EQ(AHCClustering::assignmentsFromDendrogram({}, 0, 0.5), Labels{});
}

TEST(CentroidLinkage, AChainOfMergesAndItsRowSizes) {
    // Points on a line at 0, 1, 3, 7: 0+1 at 1, then {0,1} (centroid 0.5) with 3 at 2.5, then
    // with 7 at 7 − 4/3.
    const auto out = linkage({0, 1, 3, 7}, 4, 1);
    const std::vector<double> expected{0, 1, 1, 2, 2, 4, 2.5, 3, 3, 5, 7 - 4.0 / 3, 4};
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-12) << i;
}

TEST(CentroidLinkage, APointOfWeightKCountsAsKLeavesAtIt) {
    // (0, 0) three times, (4, 0) and (20, 0): as leaves, and as (0, 0) of weight 3. After the
    // copies merge, both link (0, 0) with (4, 0) at 4 into a centroid at (1, 0), 19 from (20, 0).
    const auto leaves = linkage({0, 0, 0, 0, 0, 0, 4, 0, 20, 0}, 5, 2);
    const std::vector<double> points{0, 0, 4, 0, 20, 0};
    const std::vector<std::size_t> weights{3, 1, 1};
    std::vector<double> out(8, -7.0);
    ASSERT_EQ(fastcluster_compute_weighted_centroid_linkage(points.data(), weights.data(), 3, 2, out.data(), 8), 0);
    EXPECT_EQ(out, (std::vector<double>{0, 1, 4, 4, 2, 3, 19, 5}));
    EXPECT_EQ(std::vector<double>(leaves.begin() + 8, leaves.end()), (std::vector<double>{3, 6, 4, 4, 4, 7, 19, 5}));

    const std::vector<std::size_t> zero{3, 0, 1};
    EXPECT_EQ(fastcluster_compute_weighted_centroid_linkage(points.data(), nullptr, 3, 2, out.data(), 8), 1);
    EXPECT_EQ(fastcluster_compute_weighted_centroid_linkage(points.data(), zero.data(), 3, 2, out.data(), 8), 1);
    EXPECT_EQ(fastcluster_compute_weighted_centroid_linkage(points.data(), zero.data(), 3, 2, out.data(), 7), 3);
}

class ScipyCentroidLinkage : public ::testing::TestWithParam<int> {};

TEST_P(ScipyCentroidLinkage, GivesScipysMergesAtItsHeights) {
    const auto& reference = aurivox::testing::offlineReferences().at("linkage").at(static_cast<std::size_t>(GetParam()));
    const auto d = reference.at("dimension").get<std::size_t>();
    const auto points = reference.at("points").get<std::vector<double>>();
    const std::size_t n = points.size() / d;
    ASSERT_EQ(n, 300u);
    const auto merges = leafSets(linkage(points, n, d), n);
    const auto& expected = reference.at("merges");
    ASSERT_EQ(expected.size(), n - 1);
    ASSERT_EQ(merges.size(), n - 1);
    for (const auto& merge : expected) {
        const auto leaves = merge.at("leaves").get<std::vector<std::int64_t>>();
        const auto found = merges.find(leaves);
        ASSERT_NE(found, merges.end()) << "a merge of " << leaves.size() << " leaves is missing";
        EXPECT_NEAR(found->second, merge.at("height").get<double>(), 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(OfflineDiarizer, ScipyCentroidLinkage, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Dimension16" : "Dimension256"; });

// One embedding per row of `voice`: the voice's direction in `d` dimensions plus independent
// noise of the given spread, in the order the rows come.
Vectors linkageTestEmbeddings(const std::vector<std::size_t>& voice, std::size_t voices, std::size_t d,
                              double noise, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    Vectors directions(voices, std::vector<double>(d));
    for (auto& direction : directions)
        for (double& value : direction) value = normal(random);
    Vectors embeddings;
    for (const std::size_t v : voice) {
        auto& embedding = embeddings.emplace_back(directions[v]);
        for (double& value : embedding) value += noise * normal(random);
    }
    return embeddings;
}

// The rows L2-normalised as the warm start does it, flattened.
std::vector<double> linkageTestUnitRows(const Vectors& embeddings) {
    std::vector<double> flat;
    for (const auto& embedding : embeddings) {
        double dot = 0;
        for (const double value : embedding) dot += value * value;
        for (const double value : embedding) flat.push_back(value * (1 / std::sqrt(dot)));
    }
    return flat;
}

// 64 voices with wide noise, each split into several clusters around a threshold of 0.6.
Vectors linkageTestCrowd(std::size_t n) {
    std::vector<std::size_t> voice(n);
    std::mt19937 random(11);
    for (auto& v : voice) v = random() % 64;
    return linkageTestEmbeddings(voice, 64, 16, 0.5, 12);
}

// Whether two labellings group the items alike.
bool linkageTestSamePartition(const Labels& labels, const std::vector<std::size_t>& truth) {
    std::map<std::int64_t, std::size_t> forward;
    std::map<std::size_t, std::int64_t> backward;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (forward.emplace(labels[i], truth[i]).first->second != truth[i]) return false;
        if (backward.emplace(truth[i], labels[i]).first->second != labels[i]) return false;
    }
    return true;
}

// Scaling every coordinate by 2^60 scales each distance by 2^60 exactly and leaves every
// comparison as it was, but puts the points beyond what single precision holds, so the
// linkage computes every distance exactly instead of filtering through a coarse copy first.
// Both ways must give the same rows: the random references, a small grid full of equal and
// nearly equal distances, a few voices with noise (long runs of merges into one growing
// node, where the coarse way carries distance bounds from merge to merge) and many voices.
TEST(CentroidLinkage, TheCoarseFilterChangesNoMerge) {
    std::vector<std::pair<std::vector<double>, std::size_t>> inputs;
    for (std::size_t set = 0; set < 2; ++set) {
        const auto& reference = aurivox::testing::offlineReferences().at("linkage").at(set);
        inputs.emplace_back(reference.at("points").get<std::vector<double>>(),
                            reference.at("dimension").get<std::size_t>());
    }
    // The 6 × 6 × 6 grid in a scrambled order, once exact and once with every point moved by
    // a few parts in 10^12, below what single precision tells apart.
    for (const double nudge : {0.0, 1e-12}) {
        std::vector<double> grid;
        for (std::size_t i = 0; i < 216; ++i) {
            const std::size_t cell = (i * 77) % 216;
            for (const std::size_t axis : {cell % 6, cell / 6 % 6, cell / 36})
                grid.push_back(static_cast<double>(axis) * (1 + nudge * static_cast<double>(i % 5)));
        }
        inputs.emplace_back(grid, 3);
    }
    std::mt19937 random(5);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<std::vector<double>> voices(3, std::vector<double>(64));
    for (auto& voice : voices)
        for (double& value : voice) value = normal(random);
    std::vector<double> voiced;
    for (std::size_t i = 0; i < 900; ++i)
        for (double value : voices[random() % 3]) voiced.push_back(value + 0.4 * normal(random));
    inputs.emplace_back(voiced, 64);
    // Many voices with wide noise: here a merge once moved the new node into the last slot,
    // alone in its block of slots, with a bound to itself that made the search skip the rest.
    inputs.emplace_back(linkageTestUnitRows(linkageTestCrowd(2048)), 16);

    const double scale = std::ldexp(1.0, 60);
    for (const auto& [points, d] : inputs) {
        const std::size_t n = points.size() / d;
        std::vector<double> scaled = points;
        for (double& value : scaled) value *= scale;
        const auto plain = linkage(points, n, d);
        const auto large = linkage(scaled, n, d);
        ASSERT_EQ(plain.size(), large.size());
        for (std::size_t i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(i % 4 == 2 ? plain[i] * scale : plain[i], large[i]) << "d " << d << ", value " << i;
        }
    }
}

AHCClustering ahc() { return AHCClustering(AppLogger(LogCategory::ahcClustering)); }

TEST(AHCClustering, NormalisesCutsAndNumbersByFirstAppearance) {
    EXPECT_EQ(ahc().cluster({}, 0.5), Labels{});
    EXPECT_EQ(ahc().cluster({{}, {}}, 0.5), (Labels{0, 0}));
    EXPECT_EQ(ahc().cluster({{3, 4}}, 0.5), (Labels{0}));
    // Scale does not matter: 1 and 2 are one direction.
    EXPECT_EQ(ahc().cluster({{1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, 0.5), (Labels{0, 0, 1}));
    // The first embedding sits in the cluster the cut finds last, and still gets label 0.
    EXPECT_EQ(ahc().cluster({{0, 1}, {1, 0}, {1, 0.01}}, 0.5), (Labels{0, 1, 1}));
    // An all-zero embedding stays zero: distance 1 to every unit vector, so it joins at 1.
    EXPECT_EQ(ahc().cluster({{0, 0}, {1, 0}, {1, 0}}, 0.9), (Labels{0, 1, 1}));
    EXPECT_EQ(ahc().cluster({{0, 0}, {1, 0}, {1, 0}}, 1.0), (Labels{0, 0, 0}));
}

TEST(AHCClustering, ThresholdsAtTheEdges) {
    const Vectors embeddings{{1, 0}, {1, 0}, {0, 1}, {-1, 0.2}};
    EXPECT_EQ(ahc().cluster(embeddings, 2), (Labels{0, 0, 0, 0}));
    EXPECT_EQ(ahc().cluster(embeddings, 0), (Labels{0, 0, 1, 2}));  // only distance exactly 0

    aurivox::testing::LogCapture log;
    EXPECT_EQ(ahc().cluster(embeddings, centroidLinkageNan), (Labels{0, 0, 1, 2}));
    EXPECT_EQ(ahc().cluster(embeddings, 7.5), (Labels{0, 0, 0, 0}));
    EXPECT_EQ(ahc().cluster(embeddings, -1), (Labels{0, 0, 1, 2}));
    const std::string logged = log.release();
    EXPECT_NE(logged.find("Clustering threshold is NaN; disabling AHC merging"), std::string::npos);
    EXPECT_NE(logged.find("Clustering threshold 7.5 outside [0, 2]; clamping"), std::string::npos);
    EXPECT_NE(logged.find("Clustering threshold -1.0 outside [0, 2]; clamping"), std::string::npos);
}

TEST(AHCClustering, AFailedLinkageLeavesSingletons) {
    aurivox::testing::LogCapture log;
    EXPECT_EQ(ahc().cluster({{1, 0}, {centroidLinkageNan, 0}, {1, 0}}, 2), (Labels{0, 1, 2}));
    EXPECT_NE(log.release().find("fastcluster failed with status 5"), std::string::npos);
}

TEST(AHCClustering, CutsScipysTreeOfUnitVectors) {
    // 300 random points projected onto the unit sphere: threshold 0 keeps them apart, 2 joins
    // them, and a middle threshold gives labels dense from 0 in order of first appearance.
    const auto& reference = aurivox::testing::offlineReferences().at("linkage").at(0);
    const auto points = reference.at("points").get<std::vector<double>>();
    Vectors embeddings;
    for (std::size_t i = 0; i < points.size(); i += 16) embeddings.emplace_back(points.begin() + i, points.begin() + i + 16);
    const auto apart = ahc().cluster(embeddings, 0);
    for (std::size_t i = 0; i < apart.size(); ++i) EXPECT_EQ(apart[i], static_cast<std::int64_t>(i));
    EXPECT_EQ(ahc().cluster(embeddings, 2), Labels(300, 0));
    const auto some = ahc().cluster(embeddings, 0.9);
    std::int64_t next = 0;
    for (const auto label : some) {
        EXPECT_LE(label, next);
        if (label == next) ++next;
    }
    EXPECT_GT(next, 1);
    EXPECT_LT(next, 300);
}

TEST(AHCClustering, UpToItsLimitGivesTheExactLinkage) {
    const std::size_t n = AHCClustering::exactLinkageLimit;
    const auto embeddings = linkageTestCrowd(n);
    const auto exact = AHCClustering::remapClusterIds(AHCClustering::assignmentsFromDendrogram(
        linkage(linkageTestUnitRows(embeddings), n, 16), static_cast<std::int64_t>(n), 0.6));
    const auto labels = ahc().cluster(embeddings, 0.6);
    EXPECT_EQ(labels, exact);
    EXPECT_GT(*std::max_element(labels.begin(), labels.end()), 64);
}

TEST(AHCClustering, ALongRecordingFindsEachVoiceAcrossItsBlocks) {
    const std::size_t limit = AHCClustering::exactLinkageLimit;
    struct Case {
        const char* name;
        std::size_t voices, d;
        double noise;
        std::vector<std::size_t> voice;
    };
    std::vector<Case> cases;
    // A meeting: four voices in turns of 5 to 60 embeddings, the fourth only after the first third.
    {
        Case meeting{"turns of four voices", 4, 32, 0.1, {}};
        std::mt19937 random(3);
        while (meeting.voice.size() < 3 * limit) {
            const bool late = meeting.voice.size() > limit;
            const std::size_t v = random() % (late ? 4 : 3);
            meeting.voice.insert(meeting.voice.end(), 5 + random() % 56, v);
        }
        cases.push_back(meeting);
    }
    // 1,500 voices, each in every block: each block leaves 1,500 clusters, too many for one
    // linkage, so they go through another level of blocks and then a linkage of all.
    {
        Case crowd{"a crowd in every block", 1500, 64, 0.01, {}};
        for (std::size_t round = 0; round < 6; ++round)
            for (std::size_t v = 0; v < 1500; ++v) crowd.voice.push_back(v);
        cases.push_back(crowd);
    }
    for (const Case& c : cases) {
        ASSERT_GT(c.voice.size(), limit) << c.name;
        const auto labels = ahc().cluster(linkageTestEmbeddings(c.voice, c.voices, c.d, c.noise, 7), 0.6);
        EXPECT_TRUE(linkageTestSamePartition(labels, c.voice)) << c.name;
        EXPECT_EQ(*std::max_element(labels.begin(), labels.end()) + 1, static_cast<std::int64_t>(c.voices))
            << c.name;
    }
}

}  // namespace
