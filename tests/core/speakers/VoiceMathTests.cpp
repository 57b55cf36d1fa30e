/*
 * Checks the vector arithmetic behind voice matching and the small rules of the two record types
 * built on it. Cosine and mean are called directly with inputs that have no natural answer, such
 * as empty vectors, unequal lengths and NaN. The profile tests then show the same mean reached
 * through a profile's samples, and the rest cover equality and naming.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/speakers/SpeakerProfile.h"
#include "core/speakers/SpeakerSuggestion.h"
#include "core/speakers/VoiceMath.h"

using namespace mirelo;
using platform::foundation::Date;

namespace {

struct CosineCase {
    std::vector<float> a, b;
    float expected;
};

class VoiceMathCosine : public ::testing::TestWithParam<CosineCase> {};

// Each pair is tried in both orders, so the rule must hold whichever side is empty, shorter or
// NaN.
TEST_P(VoiceMathCosine, FollowsTheRule) {
    const auto& c = GetParam();
    EXPECT_NEAR(VoiceMath::cosine(c.a, c.b), c.expected, 1e-6f);
    EXPECT_NEAR(VoiceMath::cosine(c.b, c.a), c.expected, 1e-6f);
}

const float nan = std::numeric_limits<float>::quiet_NaN();

// Inputs without a direction give 0, not an error or NaN. EXPECT_NEAR would fail on a NaN result,
// since no comparison with NaN is true.
INSTANTIATE_TEST_SUITE_P(Cases, VoiceMathCosine,
                         ::testing::Values(CosineCase{{1, 0}, {1, 0, 0}, 0},      // lengths differ
                                           CosineCase{{0, 0}, {1, 2}, 0},         // a zero norm
                                           CosineCase{{}, {}, 0},                 // empty
                                           CosineCase{{1, 2}, {-1, -2}, -1},      // opposite
                                           CosineCase{{0.3f, 0.4f}, {0.3f, 0.4f}, 1},
                                           CosineCase{{1, 0}, {0, 5}, 0},
                                           CosineCase{{nan, 1}, {1, 1}, 0}));  // a NaN norm is not positive

TEST(VoiceMath, CosineIsNotClamped) {
    // The float arithmetic of this vector with itself lands one rounding step above 1.
    const std::vector<float> v{0.2f, 0.37f, 0.5f, 0.71f};
    // A caller cannot rely on 1 as the upper bound; acos, for one, returns NaN for such a value.
    EXPECT_GT(VoiceMath::cosine(v, v), 1.0f);
}

TEST(VoiceMath, MeanSkipsVectorsOfAnotherLength) {
    // The first vector sets the length. {3, 4, 5} is left out of the sum and of the count: (1 + 5)
    // / 2 = 3 and (2 + 6) / 2 = 4.
    EXPECT_EQ(VoiceMath::mean({{1, 2}, {3, 4, 5}, {5, 6}}), (std::vector<float>{3, 4}));
    EXPECT_EQ(VoiceMath::mean({{1, 2, 3}, {1, 2}}), (std::vector<float>{1, 2, 3}));
    EXPECT_TRUE(VoiceMath::mean({}).empty());
    // An empty first vector sets the length to 0, so {1, 2} is the one skipped.
    EXPECT_TRUE(VoiceMath::mean({{}, {1, 2}}).empty());
}

TEST(SpeakerProfile, DerivesEmbeddingAndMeetingsFromItsSamples) {
    // The second sample has no meeting id but still counts, so meetings() is 2. The embedding is
    // the mean of both: (1 + 3) / 2 = 2 and (1 + 5) / 2 = 3.
    SpeakerProfile profile{"Person A", {{"m1", {1, 1}, Date()}, {std::nullopt, {3, 5}, Date()}}, false, Date(), {}, {}};
    EXPECT_EQ(profile.embedding(), (std::vector<float>{2, 3}));
    EXPECT_EQ(profile.meetings(), 2);
    profile.samples.clear();
    EXPECT_TRUE(profile.embedding().empty());
    EXPECT_EQ(profile.meetings(), 0);
}

TEST(SpeakerProfile, LegacyFormMakesOneSampleDatedAtTheUpdate) {
    const Date when = Date::fromReferenceSeconds(123.5);
    // The 7 is the old meeting count. It does not survive, because one sample is all that can be
    // made from one embedding.
    const auto profile = SpeakerProfile::legacy("Person A", {0.5f, 0.25f}, 7, true, when, "/clip", "Foo");
    ASSERT_EQ(profile.samples.size(), 1u);
    EXPECT_EQ(profile.samples[0], (VoiceSample{std::nullopt, {0.5f, 0.25f}, when}));
    EXPECT_EQ(profile.meetings(), 1);
    EXPECT_TRUE(profile.isSelf);
    EXPECT_EQ(profile.sampleAudioPath, "/clip");
}

TEST(SpeakerProfile, EqualityComparesCanonicalText) {
    const SpeakerProfile composed{"Jos\xC3\xA9", {}, false, Date(), {}, {}};   // é as one scalar
    const SpeakerProfile decomposed{"Jose\xCC\x81", {}, false, Date(), {}, {}};  // e + combining acute
    EXPECT_EQ(composed, decomposed);
    // Only the Unicode form is evened out; a difference in case still makes two profiles unequal.
    EXPECT_NE(composed, (SpeakerProfile{"jos\xC3\xA9", {}, false, Date(), {}, {}}));
}

// Tab and no-break space are trimmed like a blank, but a line break is not, so a name of just "\n"
// counts as named.
TEST(SpeakerSuggestion, IsNamedWhenTheNameTrimmedOfSpacesIsNotEmpty) {
    SpeakerSuggestion suggestion;
    for (const auto& [name, named] : std::vector<std::pair<std::string, bool>>{
             {"", false}, {"  ", false}, {"\t\xC2\xA0", false}, {"Person A", true}, {"\n", true}}) {
        suggestion.name = name;
        EXPECT_EQ(suggestion.isNamed(), named) << '"' << name << '"';
    }
}

}  // namespace
