#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "aurivox/diarizer/offline/clustering/KMeansClustering.h"
#include "aurivox/shared/download/LogCapture.h"

using namespace aurivox;
using Labels = std::vector<std::int64_t>;
using Vectors = std::vector<std::vector<double>>;
using RNG = KMeansClustering::SeededRNG;

namespace {

TEST(KMeansRandomSource, FirstDrawsWorkedByHand) {
    // state × 6364136223846793005 + 1442695040888963407 (mod 2^64), returned as it is.
    RNG zero(0);
    EXPECT_EQ(zero.next(), 1442695040888963407ULL);  // 0 × a + c
    EXPECT_EQ(zero.next(), 1876011003808476466ULL);
    RNG one(1);
    EXPECT_EQ(one.next(), 7806831264735756412ULL);  // a + c

    // A draw below 10 is the high word of draw × 10: 14426950408889634070 / 2^64 = 0.78...
    // and 78068312647357564120 / 2^64 = 4.23...
    EXPECT_EQ(RNG(0).nextBounded(10), 0u);
    EXPECT_EQ(RNG(1).nextBounded(10), 4u);
}

TEST(KMeansRandomSource, BoundedDrawsRejectTheBiasedLowWords) {
    // Bound 2^63 + 1: the threshold is (2^64 − b) mod b = 2^63 − 1. From seed 1 the first
    // draw is even and below it (low word = the draw itself), the second is odd with a low
    // word of draw + 2^63 − 2^64 = 173536691264035611, also below; the third is accepted and
    // gives the high word of 11960119808228829710 × (2^63 + 1), i.e. half of it, rounded down.
    RNG rng(1);
    EXPECT_EQ(rng.nextBounded((1ULL << 63) + 1), 5980059904114414855ULL);
    EXPECT_EQ(rng.state(), 11960119808228829710ULL);  // three draws taken
}

TEST(KMeansRandomSource, ShufflesFromTheFront) {
    std::vector<std::int64_t> values{0, 1, 2, 3, 4};
    RNG rng(0);
    rng.shuffle(values);  // draws 0 (of 5), 0 (of 4), 1 (of 3), 0 (of 2)
    EXPECT_EQ(values, (std::vector<std::int64_t>{0, 1, 3, 2, 4}));
    std::vector<std::int64_t> single{7};
    RNG untouched(5);
    untouched.shuffle(single);
    EXPECT_EQ(untouched.state(), 5u);  // no draw for fewer than two values
}

Vectors threeBlobs(std::uint32_t seed) {
    std::mt19937 engine(seed);
    std::normal_distribution<double> noise(0, 0.05);
    Vectors vectors;
    const std::vector<std::vector<double>> centres{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    for (int i = 0; i < 30; ++i) {
        auto v = centres[static_cast<std::size_t>(i % 3)];
        for (double& x : v) x = 3 * x + noise(engine);
        vectors.push_back(v);
    }
    return vectors;
}

TEST(KMeansClustering, DegenerateInputs) {
    const Vectors three{{1, 2}, {3, 4}, {5, 6}};
    const auto own = KMeansClustering::clusterWithCentroids(three, 3, 10);
    EXPECT_EQ(own.clusters, (Labels{0, 1, 2}));
    EXPECT_EQ(own.centroids, three);  // as given, not normalised
    const auto none = KMeansClustering::clusterWithCentroids(three, 0, 10);
    EXPECT_EQ(none.clusters, (Labels{0, 0, 0}));
    EXPECT_TRUE(none.centroids.empty());
    EXPECT_TRUE(KMeansClustering::clusterWithCentroids({}, 2, 10).clusters.empty());
    EXPECT_EQ(KMeansClustering::clusterWithCentroids({{}, {}}, 1, 10).clusters, (Labels{0, 0}));

    const auto start = KMeansClustering::clusterWithCentroids(threeBlobs(1), 3, 0, 4);
    EXPECT_EQ(start.clusters, Labels(30, 0));
    ASSERT_EQ(start.centroids.size(), 3u);
    for (const auto& centroid : start.centroids) {
        double norm = 0;
        for (double x : centroid) norm += x * x;
        EXPECT_NEAR(norm, 1, 1e-12);  // normalised input vectors
    }
}

TEST(KMeansClustering, IsDeterministicAndAnAbsentSeedIsZero) {
    const auto vectors = threeBlobs(2);
    const auto first = KMeansClustering::clusterWithCentroids(vectors, 3, 100, 7);
    const auto again = KMeansClustering::clusterWithCentroids(vectors, 3, 100, 7);
    EXPECT_EQ(first.clusters, again.clusters);
    EXPECT_EQ(first.centroids, again.centroids);
    const auto unseeded = KMeansClustering::clusterWithCentroids(vectors, 3, 100);
    const auto zero = KMeansClustering::clusterWithCentroids(vectors, 3, 100, 0);
    EXPECT_EQ(unseeded.clusters, zero.clusters);
    EXPECT_EQ(unseeded.centroids, zero.centroids);
}

TEST(KMeansClustering, SeveralRunsRecoverPlantedClusters) {
    const auto vectors = threeBlobs(3);
    const auto best = KMeansClustering::clusterWithCentroidsNInit(vectors, 3, 100, 10, 0);
    ASSERT_EQ(best.clusters.size(), 30u);
    for (std::size_t i = 3; i < 30; ++i) EXPECT_EQ(best.clusters[i], best.clusters[i % 3]) << i;
    EXPECT_NE(best.clusters[0], best.clusters[1]);
    EXPECT_NE(best.clusters[1], best.clusters[2]);
    EXPECT_NE(best.clusters[0], best.clusters[2]);
    // One run (nInit 1) is the single run with the base seed.
    const auto single = KMeansClustering::clusterWithCentroidsNInit(vectors, 3, 100, 1, 5);
    EXPECT_EQ(single.clusters, KMeansClustering::clusterWithCentroids(vectors, 3, 100, 5).clusters);
}

TEST(KMeansClustering, AnEmptyClusterIsRefilledWithADrawnVector) {
    // Three copies of one direction and one other: whichever two vectors start as centroids,
    // copies tie to the lowest index, so a duplicate centroid's cluster runs empty and must
    // be refilled from the vectors (never left at zero).
    const Vectors vectors{{1, 0}, {1, 0}, {1, 0}, {0, 1}};
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        const auto result = KMeansClustering::clusterWithCentroids(vectors, 3, 1, seed);
        ASSERT_EQ(result.centroids.size(), 3u);
        for (const auto& centroid : result.centroids) {
            const double norm = centroid[0] * centroid[0] + centroid[1] * centroid[1];
            EXPECT_NEAR(norm, 1, 1e-12) << "seed " << seed;
        }
    }
}

// A slow ladder on the unit circle: 2000 copies of angle 0, 3 of angle 0.3 and a chain of 95
// angles placed so that, from the seed's start (one centroid on each end), every iteration
// moves exactly one chain point to the right-hand cluster, which pulls both centroids left
// and the boundary past the next point. k-means needs 96 iterations here.
const double ladderAngles[] = {
    0.156, 0.14153158026514867, 0.12691377906178902, 0.11605258885442508, 0.1075849079417244,
    0.10074557961411013, 0.09507227401957928, 0.09026731699341506, 0.08612942561875044, 0.08251703615984747,
    0.07932732903872569, 0.07648359549999151, 0.07392729434537312, 0.07161287300881676, 0.06950428453319664,
    0.06757258140253768, 0.0657942138927112, 0.06414980157295849, 0.06262323000946013, 0.0612009756325583,
    0.05987159366332015, 0.05862532452323041, 0.057453787641048686, 0.056349740614689794, 0.055306887859822046,
    0.05431972716179741, 0.053383425566884815, 0.05249371820623997, 0.05164682520761633, 0.050839382993638826,
    0.050068387112605736, 0.04933114438170026, 0.04862523260143662, 0.047948466465290884, 0.04729886856918071,
    0.04667464464299257, 0.0460741622961913, 0.045495932703079354, 0.04493859475896262, 0.044400901322658455,
    0.04388170722822834, 0.04337995880316475, 0.04289468467428871, 0.042424987678463866, 0.041970037724566374,
    0.04152906547726245, 0.04110135675305533, 0.040686247535572206, 0.04028311953080607, 0.03989139619451516,
    0.039510539173619304, 0.039140045111546, 0.038779442774332665, 0.03842829046010097, 0.03808617365945843,
    0.03775270293859477, 0.037427512020443664, 0.03711025604237153, 0.03680060997151283, 0.03649826716116418,
    0.0362029380336316, 0.03591434887664286, 0.03563224074192934, 0.03535636843588137, 0.03508649959331503,
    0.03482241382638003, 0.03456390194150772, 0.034310765218061465, 0.03406281474302331, 0.033819870796642774,
    0.03358176228449681, 0.0333483262118724, 0.03311940719679338, 0.03289485701837728, 0.0326745341975315,
    0.03245830360728669, 0.03224603611032244, 0.03203760822147016, 0.03183290179318368, 0.03163180372215252,
    0.031434205675397855, 0.03124000383434025, 0.03104909865546131, 0.030861394646302342, 0.03067680015565149,
    0.03049522717686905, 0.030316591163389264, 0.030140810855517366, 0.029967808117713324, 0.02979750778561986,
    0.029629837522152366, 0.029464727682022733, 0.029302111184118997, 0.02914192339120791, 0.02898410199646873
};

Vectors ladder() {
    Vectors vectors(2000, std::vector<double>{1, 0});
    for (int i = 0; i < 3; ++i) vectors.push_back({std::cos(0.3), std::sin(0.3)});
    for (const double angle : ladderAngles) vectors.push_back({std::cos(angle), std::sin(angle)});
    return vectors;
}

TEST(KMeansClustering, WarnsOfSlowConvergenceFromIteration82) {
    const auto vectors = ladder();
    aurivox::testing::LogCapture log;
    const auto result = KMeansClustering::clusterWithCentroids(vectors, 2, 100, 275);
    const std::string logged = log.release();
    EXPECT_EQ(aurivox::testing::occurrences(logged, "[Aurivox.KMeansClustering] K-Means slow convergence at iteration "), 14) << logged;
    EXPECT_EQ(logged.find("at iteration 81"), std::string::npos);
    EXPECT_NE(logged.find("K-Means slow convergence at iteration 82\n"), std::string::npos);
    EXPECT_NE(logged.find("K-Means slow convergence at iteration 95\n"), std::string::npos);
    EXPECT_EQ(std::count(result.clusters.begin(), result.clusters.end(), result.clusters[2000]), 98);

    aurivox::testing::LogCapture quiet;
    KMeansClustering::clusterWithCentroids(vectors, 2, 81, 275);
    EXPECT_EQ(quiet.release().find("slow convergence"), std::string::npos);
}

}  // namespace
