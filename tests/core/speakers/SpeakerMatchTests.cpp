/*
 * Feeds SpeakerMatch small vectors whose cosines are known beforehand and checks which person a
 * cluster is given. assign takes clusters keyed by label, profiles, a threshold and a flag that
 * limits a person to one cluster; its results are checked by position, so label order is part of
 * what is tested. band is tested apart, from a table of similarities and thresholds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/speakers/SpeakerMatch.h"

using namespace mirelo;
using Assignment = SpeakerMatch::Assignment;
using Profile = SpeakerMatch::Profile;

namespace {

// A unit vector in the plane at the given cosine to (1, 0).
std::vector<float> at(float cosine) { return {cosine, std::sqrt(1 - cosine * cosine)}; }

// The (1, 0) that at() measures from: at(0.76f) has length 1 and a dot product of 0.76 with it, so
// the argument is the similarity to expect, give or take float rounding.
const std::vector<float> east{1, 0};

TEST(SpeakerMatch, NoClustersGiveNothing) {
    EXPECT_TRUE(SpeakerMatch::assign({}, {Profile("A", east)}, 0.7f, true).empty());
}

TEST(SpeakerMatch, WithoutProfilesEveryClusterIsAnonymousInLabelOrder) {
    // Labels are strings and sort as such, so 10 comes between 1 and 2.
    const auto result = SpeakerMatch::assign({{"2", east}, {"10", east}, {"1", east}}, {}, 0.7f, true);
    EXPECT_EQ(result,
              (std::vector<Assignment>{{"1", std::nullopt, 0}, {"10", std::nullopt, 0}, {"2", std::nullopt, 0}}));
}

TEST(SpeakerMatch, TheThresholdIsInclusive) {
    // Read back from similarity() because the computed cosine of at(0.7f) may differ from 0.7f in
    // its last bits, and the test needs exact equality at the border.
    const float threshold = SpeakerMatch::Profile("A", east).similarity(at(0.7f));
    const auto exact = SpeakerMatch::assign({{"1", at(0.7f)}}, {Profile("A", east)}, threshold, true);
    EXPECT_EQ(exact, (std::vector<Assignment>{{"1", "A", threshold}}));
    // nextafter gives the closest float above the similarity, so the smallest possible shortfall
    // already costs the cluster its name.
    const auto below =
        SpeakerMatch::assign({{"1", at(0.7f)}}, {Profile("A", east)}, std::nextafter(threshold, 1.0f), true);
    EXPECT_EQ(below, (std::vector<Assignment>{{"1", std::nullopt, 0}}));  // 0, not its best similarity
}

struct OnePersonCase {
    bool oneClusterPerPerson;
    std::vector<Assignment> expected;
};

class SpeakerMatchOnePerson : public ::testing::TestWithParam<OnePersonCase> {};

TEST_P(SpeakerMatchOnePerson, TheBetterClusterGetsThePerson) {
    // B points away from both clusters (about -0.76 and -0.82), so A is the one candidate and the
    // flag alone decides the outcome.
    const std::vector<Profile> profiles{Profile("A", east), Profile("B", std::vector<float>{-1, 0})};
    const std::map<std::string, std::vector<float>> clusters{{"1", at(0.76f)}, {"2", at(0.82f)}};
    const auto result = SpeakerMatch::assign(clusters, profiles, 0.7f, GetParam().oneClusterPerPerson);
    // The loop indexes two entries, so a wrong size has to stop the test here.
    ASSERT_EQ(result.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(result[i].cluster, GetParam().expected[i].cluster);
        EXPECT_EQ(result[i].name, GetParam().expected[i].name);
        EXPECT_NEAR(result[i].confidence, GetParam().expected[i].confidence, 1e-5f);
    }
}

// Both clusters pass 0.7 for A. With the flag set, cluster 2 wins at 0.82 and cluster 1 falls back
// to no name and 0; without it both are A, with their own similarities.
INSTANTIATE_TEST_SUITE_P(Rules, SpeakerMatchOnePerson,
                         ::testing::Values(OnePersonCase{true, {{"1", std::nullopt, 0}, {"2", "A", 0.82f}}},
                                           OnePersonCase{false, {{"1", "A", 0.76f}, {"2", "A", 0.82f}}}));

TEST(SpeakerMatch, TheNextBestPersonAtOrAboveTheThreshold) {
    // Cluster 1 is closest to A (0.955) but loses A to cluster 2 (1.0) and takes B (0.825),
    // its next best above the threshold; B is too far from cluster 2 (0.62) to matter.
    const auto angle = [](float radians) { return std::vector<float>{std::cos(radians), std::sin(radians)}; };
    const std::vector<Profile> profiles{Profile("A", east), Profile("B", angle(0.9f))};
    const auto result = SpeakerMatch::assign({{"1", angle(0.3f)}, {"2", east}}, profiles, 0.7f, true);
    EXPECT_EQ(result[0].name, "B");
    // B lies at 0.9 radians and cluster 1 at 0.3, so the confidence is the cosine of the 0.6
    // between them: that of the person given, not of the closer A.
    EXPECT_NEAR(result[0].confidence, std::cos(0.6f), 1e-5f);
    EXPECT_EQ(result[1].name, "A");
    // Without a next best above the threshold, none.
    const auto none = SpeakerMatch::assign({{"1", angle(0.3f)}, {"2", east}}, profiles, 0.9f, true);
    EXPECT_FALSE(none[0].name);
}

TEST(SpeakerMatch, TiesGoToTheLabelThatSortsFirst) {
    // Both clusters match A equally. As strings, 10 sorts before 2 and so gets A; numeric order
    // would give the opposite result.
    const auto result = SpeakerMatch::assign({{"2", east}, {"10", east}}, {Profile("A", east)}, 0.5f, true);
    EXPECT_EQ(result, (std::vector<Assignment>{{"10", "A", 1}, {"2", std::nullopt, 0}}));
    // Equal similarity to two people: the name that sorts first.
    const auto names = SpeakerMatch::assign({{"1", east}}, {Profile("Zed", east), Profile("Amy", east)}, 0.5f, true);
    EXPECT_EQ(names[0].name, "Amy");
}

TEST(SpeakerMatch, ProfilesSharingANameAreOnePerson) {
    const std::vector<Profile> profiles{Profile("A", east), Profile("A", {0, 1})};
    // Both clusters equal one of the two profiles and score 1. Were the profiles two people,
    // cluster 2 would be A as well; as one person, A goes to the label that sorts first.
    const auto result = SpeakerMatch::assign({{"1", east}, {"2", {0, 1}}}, profiles, 0.5f, true);
    EXPECT_EQ(result, (std::vector<Assignment>{{"1", "A", 1}, {"2", std::nullopt, 0}}));
}

TEST(SpeakerMatch, SimilarityIsTheBestSampleEvenWhenNegative) {
    EXPECT_EQ(Profile("A", std::vector<std::vector<float>>{}).similarity(east), 0);
    EXPECT_EQ(Profile("A", std::vector<float>{1, 0, 0}).similarity(east), 0);  // another length
    // The samples score -1 and about -0.707; a maximum that started from 0 would hide both.
    EXPECT_NEAR(Profile("A", {{-1, 0}, {-0.5f, -0.5f}}).similarity(east), -0.70710677f, 1e-6f);
    EXPECT_NEAR(Profile("A", {{0, 1}, at(0.3f), east}).similarity(east), 1, 1e-6f);
    // A profile without embeddings can only be given from a threshold of 0 or less.
    const Profile empty("E", std::vector<std::vector<float>>{});
    EXPECT_FALSE(SpeakerMatch::assign({{"1", east}}, {empty}, 0.01f, true)[0].name);
    EXPECT_EQ(SpeakerMatch::assign({{"1", east}}, {empty}, 0, true)[0].name, "E");
}

TEST(SpeakerMatch, ANaNSimilarityIsPassedOver) {
    // An infinite value makes the quotient infinity over infinity.
    const float inf = std::numeric_limits<float>::infinity();
    ASSERT_TRUE(std::isnan(Profile("A", east).similarity({inf, 0})));
    // A threshold of -1 admits any real cosine and the false flag lets A be given twice, so
    // nothing but the NaN can leave cluster 1 unnamed.
    const auto result = SpeakerMatch::assign({{"1", {inf, 0}}, {"2", east}}, {Profile("A", east)}, -1, false);
    EXPECT_FALSE(result[0].name);
    EXPECT_EQ(result[1].name, "A");
}

struct BandCase {
    float similarity, threshold;
    std::string_view expected;
};

class SpeakerMatchBand : public ::testing::TestWithParam<BandCase> {};

TEST_P(SpeakerMatchBand, NamesTheBand) {
    EXPECT_EQ(SpeakerMatch::band(GetParam().similarity, GetParam().threshold), GetParam().expected)
        << GetParam().similarity << " at " << GetParam().threshold;
}

// A positive similarity below the threshold is low, even 0.85 against 0.9. From the threshold up
// it is medium or high: 0.7 is medium and 0.8 high at 0.65, while 0.9 at 0.9 goes straight to
// high. A threshold of 0 or less still gives medium for 0.5.
INSTANTIATE_TEST_SUITE_P(Thresholds, SpeakerMatchBand,
                         ::testing::Values(BandCase{0, 0.65f, "none"}, BandCase{-0.2f, 0.65f, "none"},
                                           BandCase{0.5f, 0.65f, "low"}, BandCase{0.65f, 0.65f, "medium"},
                                           BandCase{0.7f, 0.65f, "medium"}, BandCase{0.8f, 0.65f, "high"},
                                           BandCase{0.85f, 0.9f, "low"}, BandCase{0.9f, 0.9f, "high"},
                                           BandCase{0.5f, 0, "medium"}, BandCase{0.5f, -1, "medium"}));

}  // namespace
