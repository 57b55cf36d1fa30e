#include "aurivox/diarizer/evaluation/DiarizationDER.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <unordered_set>

using aurivox::DERResult;
using aurivox::DERSpeakerSegment;
using aurivox::DiarizationDER;

namespace {

using Segments = std::vector<DERSpeakerSegment>;
using Mapping = std::map<std::string, std::string>;

struct DerCase {
    const char* name;
    Segments ref;
    Segments hyp;
    double step;
    double collar;
    double miss, falseAlarm, confusion, totalRef, der;
    Mapping mapping;
};

void PrintTo(const DerCase& c, std::ostream* os) { *os << c.name; }

class DerTable : public testing::TestWithParam<DerCase> {};

}  // namespace

TEST_P(DerTable, ScoresAsWorkedByHand) {
    const auto& c = GetParam();
    const DERResult result = DiarizationDER::compute(c.ref, c.hyp, c.step, c.collar);
    EXPECT_NEAR(result.miss, c.miss, 1e-9);
    EXPECT_NEAR(result.falseAlarm, c.falseAlarm, 1e-9);
    EXPECT_NEAR(result.confusion, c.confusion, 1e-9);
    EXPECT_NEAR(result.totalRefSpeech, c.totalRef, 1e-9);
    EXPECT_NEAR(result.der, c.der, 1e-9);
    EXPECT_EQ(result.mapping, c.mapping);
}

// Frames: a time t falls in frame ceil(t / step − 0.5), so at step 0.1 the span 0–1 s marks
// frames 0–9, and a grid over maxEnd seconds has ceil(maxEnd / step) + 1 frames.
INSTANTIATE_TEST_SUITE_P(
    DiarizationDER, DerTable,
    testing::Values(
        DerCase{"bothEmpty", {}, {}, 0.1, 0, 0, 0, 0, 0, 0, {}},
        // 11 frames, frames 0–9 active on both sides.
        DerCase{"perfectMatch", {{"A", 0, 1}}, {{"x", 0, 1}}, 0.1, 0, 0, 0, 0, 1.0, 0, {{"x", "A"}}},
        DerCase{"emptyHypothesis", {{"A", 0, 1}}, {}, 0.1, 0, 1.0, 0, 0, 1.0, 1.0, {}},
        DerCase{"emptyReference", {}, {{"x", 0, 1}}, 0.1, 0, 0, 1.0, 0, 0, 0, {}},
        // x overlaps A in 30 frames and B in 10: x → A, B's 10 frames are confusion.
        DerCase{"oneHypothesisForTwoReferences",
                {{"A", 0, 3}, {"B", 3, 4}}, {{"x", 0, 4}}, 0.1, 0, 0, 0, 1.0, 4.0, 0.25, {{"x", "A"}}},
        // The boundary at 0 hides frames 0–2, the one at 1 frames 7–10: frames 3–6 are scored.
        DerCase{"collarAroundReferenceBoundaries", {{"A", 0, 1}}, {}, 0.1, 0.5, 0.4, 0, 0, 0.4, 1.0, {}},
        // Step 0.5: 0.25 s is exactly half a frame and goes down to frame 0 (frames 0, 1); 0.26 s
        // starts at frame 1.
        DerCase{"exactHalfGoesDown", {{"A", 0.25, 1.0}}, {}, 0.5, 0, 1.0, 0, 0, 1.0, 1.0, {}},
        DerCase{"aboveHalfGoesUp", {{"A", 0.26, 1.0}}, {}, 0.5, 0, 0.5, 0, 0, 0.5, 1.0, {}},
        // Times before 0 are clipped to frame 0.
        DerCase{"negativeStartClipped", {{"A", -1.0, 1.0}}, {{"x", -2.0, 0.5}}, 0.1, 0, 0.5, 0, 0, 1.0, 0.5,
                {{"x", "A"}}},
        // y is paired with B by the assignment but never overlaps it: no partner. A–x frames 0–9
        // match, B's frames 20–29 are missed and y's frames 40–49 are false alarm.
        DerCase{"noOverlapNoPartner",
                {{"A", 0, 1}, {"B", 2, 3}}, {{"x", 0, 1}, {"y", 4, 5}}, 0.1, 0, 1.0, 1.0, 0, 2.0, 1.0,
                {{"x", "A"}}},
        // Step 1, frames 0–6. A speaks in 0–3, B in 2–5; x in 0–3, y in 3–5, z in 2 and 4.
        // Overlaps x–A 4, x–B 2, y–A 1, y–B 3, z–A 1, z–B 2: x → A, y → B, z unpaired.
        // Frame 2: A, B against x, z: one confusion. Frame 4: B against y, z: one false alarm.
        // Reference speech 1 + 1 + 2 + 2 + 1 + 1 = 8.
        DerCase{"threeHypothesesForTwoReferencesWithOverlap",
                {{"A", 0, 4}, {"B", 2, 6}},
                {{"x", 0, 4}, {"y", 3, 6}, {"z", 2, 3}, {"z", 4, 5}},
                1.0, 0, 0, 1.0, 1.0, 8.0, 0.25, {{"x", "A"}, {"y", "B"}}},
        // B (2–2) marks no frame and makes no collar (collar 1.0 at step 0.5 hides frames 0 and
        // 7–8 around A only), but counts as a speaker, so y is paired with it and left unmapped.
        // A's scored frames 1–6 give 3 s of speech, y's frames 10–11 1 s of false alarm.
        DerCase{"zeroLengthReferenceSegment",
                {{"A", 0, 4}, {"B", 2, 2}}, {{"x", 0, 4}, {"y", 5, 6}}, 0.5, 1.0, 0, 1.0, 0, 3.0, 1.0 / 3.0,
                {{"x", "A"}}}),
    [](const testing::TestParamInfo<DerCase>& info) { return std::string(info.param.name); });

TEST(DiarizationDER, OverlappingReferenceSpeechCountsPerSpeaker) {
    // Two reference speakers together for 1 s, one hypothesis speaker: one missed speaker there.
    const auto result = DiarizationDER::compute({{"A", 0, 2}, {"B", 1, 2}}, {{"x", 0, 2}}, 0.5, 0);
    EXPECT_NEAR(result.totalRefSpeech, 3.0, 1e-9);
    EXPECT_NEAR(result.miss, 1.0, 1e-9);
    EXPECT_NEAR(result.der, 1.0 / 3.0, 1e-9);
}

TEST(DiarizationDER, BadArgumentsAreRefused) {
    const Segments ref{{"A", 0, 1}};
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_THROW(DiarizationDER::compute(ref, ref, 0, 0), std::invalid_argument);
    EXPECT_THROW(DiarizationDER::compute(ref, ref, -0.1, 0), std::invalid_argument);
    EXPECT_THROW(DiarizationDER::compute(ref, ref, 0.1, -0.5), std::invalid_argument);
    EXPECT_THROW(DiarizationDER::compute(ref, ref, std::numeric_limits<double>::quiet_NaN(), 0),
                 std::invalid_argument);
    EXPECT_THROW(DiarizationDER::compute({{"A", 0, inf}}, {}, 0.1, 0), std::invalid_argument);
    EXPECT_THROW(DiarizationDER::compute({}, {{"x", std::numeric_limits<double>::quiet_NaN(), 1}}, 0.1, 0),
                 std::invalid_argument);
    EXPECT_THROW(DiarizationDER::compute(ref, {}, 1e-300, 0), std::invalid_argument);
}

TEST(DERSpeakerSegment, EqualAndHashedOverAllThreeFields) {
    const DERSpeakerSegment a("A", 0, 1);
    EXPECT_EQ(a, DERSpeakerSegment("A", 0, 1));
    EXPECT_NE(a, DERSpeakerSegment("B", 0, 1));
    EXPECT_NE(a, DERSpeakerSegment("A", 0.5, 1));
    EXPECT_NE(a, DERSpeakerSegment("A", 0, 2));
    std::unordered_set<DERSpeakerSegment> set{a, DERSpeakerSegment("A", 0, 1), DERSpeakerSegment("A", 0, 2)};
    EXPECT_EQ(set.size(), 2u);
}
