/*
 * Exercises the stateless helpers behind speaker matching: distance between embeddings,
 * validation, assignment decisions, speaker creation, blending, and editing or merging histories
 * held by the caller. The helpers return new values instead of changing their inputs, often with a
 * flag that tells the caller whether to recompute the main embedding. Refused input gives an empty
 * or infinite result together with log lines, so many cases capture standard error and compare it
 * line by line, which makes the wording, level and order of messages part of what is fixed here.
 * Validation underlies creation, blending and adding, and for that reason one bad vector can
 * produce two lines: the validator's own and then the caller's.
 */
#include "aurivox/diarizer/clustering/SpeakerUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "aurivox/diarizer/clustering/Embeddings.h"
#include "aurivox/diarizer/clustering/LogLines.h"

using aurivox::AssignmentConfig;
using aurivox::RawEmbedding;
using aurivox::Speaker;
using aurivox::SpeakerUtilities;
using aurivox::testing::at;
using aurivox::testing::axis;
using aurivox::testing::energy;
using aurivox::testing::scaled;
using aurivox::testing::standardErrorLines;
using platform::foundation::Uuid;

namespace {

// Returned when two vectors can't be compared. It loses against any finite distance, so such a
// candidate can't win a search for the nearest.
constexpr float speakerUtilitiesInf = std::numeric_limits<float>::infinity();
using Lines = std::vector<std::string>;

// Builds the expected line with the component name filled in, so the cases state only level and
// message.
std::string utilitiesLine(const char* level, const std::string& message) {
    return aurivox::testing::logLine(level, "SpeakerUtilities", message);
}

// Stamps run from the first in equal steps; a step of 0 gives all entries the same time, which the
// tie case in the merge test needs. Ids are random, so entries remain distinct even then.
std::vector<RawEmbedding> history(std::size_t count, double firstStamp, double step = 1) {
    std::vector<RawEmbedding> list;
    for (std::size_t i = 0; i < count; ++i) list.emplace_back(Uuid::random(), axis(i % 256), at(firstStamp + i * step));
    return list;
}

// The distance is 1 minus the cosine: 0 for the same direction, 1 for perpendicular and 2 for
// opposite. For (3, 4) and (4, 3) the dot product is 24 and the norms multiply to 25, giving 0.04.
TEST(SpeakerUtilities, CosineDistanceOfUsableVectors) {
    const float s = std::sqrt(0.5f);
    const struct {
        std::vector<float> a, b;
        float expected;
    } cases[] = {
        {axis(0), axis(0), 0},
        {axis(0), scaled(axis(0), -1), 2},
        {axis(0), axis(1), 1},
        {{s, s}, {1, 0}, 1 - s},
        // Not unit length: divided by the norms.
        {{3, 4}, {4, 3}, 1 - 24.0f / 25.0f},
        {{2, 0}, {-3, 0}, 2},
    };
    for (const auto& c : cases) {
        float distance = 0;
        // Usable vectors must also log nothing, hence the empty list.
        EXPECT_EQ(standardErrorLines([&] { distance = SpeakerUtilities::cosineDistance(c.a, c.b); }), Lines{});
        EXPECT_NEAR(distance, c.expected, 1e-6);
        // Rounding can push a cosine slightly above 1, which would make the plain difference
        // negative; callers must still get zero or more.
        EXPECT_GE(distance, 0.0f);
    }
}

// Squared norms 0.0005 away from 1 skip the division, while those 0.002 away are divided by the
// norms. For 1.0005 the dot product is 0.6003, so the distance is 0.3997 and not 0.4. That gap is
// far wider than the allowed 2e-6, so the two paths can be told apart.
TEST(SpeakerUtilities, NearlyUnitVectorsUseThePlainDotProduct) {
    // a and b at 0.6 cosine, with the squared norms given.
    const struct {
        float squaredNorm;
        bool shortcut;
    } cases[] = {{1.0005f, true}, {0.9995f, true}, {1.002f, false}, {0.998f, false}};
    for (const auto& c : cases) {
        const float r = std::sqrt(c.squaredNorm);
        const std::vector<float> a{r, 0};
        // Since 0.36 + 0.64 = 1, this vector has the same squared norm as the other, and the dot
        // product is 0.6 times that norm.
        const std::vector<float> b{0.6f * r, 0.8f * r};
        ASSERT_NEAR(energy(a), c.squaredNorm, 1e-6);
        const float distance = SpeakerUtilities::cosineDistance(a, b);
        const float expected = c.shortcut ? 1 - 0.6f * c.squaredNorm : 0.4f;
        EXPECT_NEAR(distance, expected, 2e-6) << c.squaredNorm;
    }
}

// A zero vector is a warning; a length mismatch is an error. Two empty vectors agree in length but
// are still an error, so comparing sizes alone isn't enough.
TEST(SpeakerUtilities, UnusableVectorsAreInfinitelyFarWithOneLine) {
    const struct {
        std::vector<float> a, b;
        Lines lines;
    } cases[] = {
        {axis(0), std::vector<float>(256, 0.0f), {utilitiesLine("WARN", "Zero magnitude embedding detected")}},
        {std::vector<float>(3, 0.0f), {1, 0, 0}, {utilitiesLine("WARN", "Zero magnitude embedding detected")}},
        {axis(0), axis(0, 192), {utilitiesLine("ERROR", "Invalid embeddings: a.count=256, b.count=192")}},
        {{}, {}, {utilitiesLine("ERROR", "Invalid embeddings: a.count=0, b.count=0")}},
        {{}, {1}, {utilitiesLine("ERROR", "Invalid embeddings: a.count=0, b.count=1")}},
    };
    for (const auto& c : cases) {
        float distance = 0;
        EXPECT_EQ(standardErrorLines([&] { distance = SpeakerUtilities::cosineDistance(c.a, c.b); }), c.lines);
        EXPECT_EQ(distance, speakerUtilitiesInf);
    }
}

// The checks run as empty, then magnitude, then finite values. The magnitude must exceed the
// minimum, so 0.1 against 0.1 fails. A NaN magnitude fails that comparison too and is reported as
// low, while an infinite one passes it and is caught by the last check. 0.2 passes although its
// square, 0.04, is below 0.1: the limit applies to the norm, not the energy.
TEST(SpeakerUtilities, ValidationChecksInOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        std::vector<float> embedding;
        bool valid;
        Lines lines;
    } cases[] = {
        {{}, false, {utilitiesLine("ERROR", "Empty embedding")}},
        {{0.1f}, false, {utilitiesLine("WARN", "Low magnitude embedding: 0.1")}},
        {{0, 0}, false, {utilitiesLine("WARN", "Low magnitude embedding: 0.0")}},
        {{1, nan}, false, {utilitiesLine("WARN", "Low magnitude embedding: nan")}},
        {{1, speakerUtilitiesInf}, false, {utilitiesLine("ERROR", "Embedding contains NaN or Inf")}},
        {{0.2f}, true, {}},
        {axis(3), true, {}},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a call that didn't set it would fail
        // the check.
        bool valid = !c.valid;
        EXPECT_EQ(standardErrorLines([&] { valid = SpeakerUtilities::validateEmbedding(c.embedding, 0.1f); }), c.lines);
        EXPECT_EQ(valid, c.valid);
    }
}

TEST(SpeakerUtilities, AssignmentDecisionsOfThePresets) {
    const AssignmentConfig& macOS = AssignmentConfig::macOS();
    // In order: the distance at which assignment stops, the largest distance that still updates
    // the voice, the 4 seconds needed for creating or updating, and the shortest duration for an
    // ordinary match.
    EXPECT_EQ(macOS, (AssignmentConfig{0.65f, 0.45f, 4.0f, 1.0f}));
    EXPECT_EQ(AssignmentConfig::iOS(), (AssignmentConfig{0.55f, 0.45f, 4.0f, 1.0f}));
    EXPECT_EQ(AssignmentConfig::current(), macOS);

    // Distance is judged first, so 0.65 with 0.1 seconds is "too far" and not "too short"; the
    // limit itself is already too far. A very close match at 0.1 is assigned however short it is,
    // but it updates the voice only with enough speech: not at 2 seconds, yes at 4. The other
    // limits are inclusive: 0.45 still updates and 1 second is still assigned.
    const struct {
        const AssignmentConfig& config;
        float distance, duration;
        bool assign, update;
        const char* reason;
    } cases[] = {
        {macOS, 0.1f, 2, true, false, "Very high confidence match"},
        {macOS, 0.1f, 4, true, true, "Very high confidence match"},
        {macOS, 0.1f, 0.1f, true, false, "Very high confidence match"},
        {macOS, 0.4f, 5, true, true, "Sufficient confidence and duration"},
        {macOS, 0.45f, 5, true, true, "Sufficient confidence and duration"},
        {macOS, 0.5f, 5, true, false, "Sufficient confidence and duration"},
        {macOS, 0.4f, 1, true, false, "Sufficient confidence and duration"},
        {macOS, 0.5f, 0.5f, false, false, "Duration too short"},
        {macOS, 0.65f, 100, false, false, "Distance too far"},
        {macOS, 0.65f, 0.1f, false, false, "Distance too far"},
        {AssignmentConfig::iOS(), 0.6f, 5, false, false, "Distance too far"},
        {AssignmentConfig::iOS(), 0.5f, 5, true, false, "Sufficient confidence and duration"},
    };
    for (const auto& c : cases) {
        const auto decision = SpeakerUtilities::shouldAssignSpeaker(c.distance, c.duration, c.config);
        EXPECT_EQ(decision.shouldAssign, c.assign) << c.distance << " " << c.duration;
        EXPECT_EQ(decision.shouldUpdate, c.update) << c.distance << " " << c.duration;
        EXPECT_EQ(decision.reason, c.reason);
        // Exact comparison works because both sides do the same float subtraction. The literal 0.9
        // further down needs a tolerance.
        EXPECT_EQ(decision.confidence, 1.0f - c.distance);
    }
    EXPECT_FLOAT_EQ(SpeakerUtilities::shouldAssignSpeaker(0.1f, 2, macOS).confidence, 0.9f);
}

TEST(SpeakerUtilities, ClosestSpeakerTakesTheEarlierOnATieAndNeverAnInfiniteOne) {
    // Against axis 0 the distances are 1, 0, 0 and infinity. The second and third tie and the
    // earlier one is kept, so the order of candidates matters.
    const std::vector<Speaker> candidates{Speaker("a", "A", axis(1)), Speaker("b", "B", axis(0)),
                                          Speaker("c", "C", axis(0)), Speaker("z", "Z", axis(0, 192))};
    const auto closest = SpeakerUtilities::findClosestSpeaker(axis(0), candidates);
    ASSERT_TRUE(closest.speaker);
    EXPECT_EQ(closest.speaker->id(), "b");
    EXPECT_EQ(closest.distance, 0.0f);

    const auto none = SpeakerUtilities::findClosestSpeaker(axis(0), {});
    EXPECT_FALSE(none.speaker);
    EXPECT_EQ(none.distance, speakerUtilitiesInf);
    // The only candidate has 256 components against 10, so its distance is infinite, and the
    // result is no speaker at all instead of the least bad one.
    const auto unusable = SpeakerUtilities::findClosestSpeaker(axis(0, 10), {Speaker("z", "Z", axis(0))});
    EXPECT_FALSE(unusable.speaker);
}

// Duration is tested before quality. 3.9 seconds is refused on its own, while exactly 4 gets past
// the duration check.
TEST(SpeakerUtilities, CreationIsValidatedFirst) {
    const AssignmentConfig& macOS = AssignmentConfig::macOS();
    const auto tooShort = SpeakerUtilities::validateSpeakerCreation("7", std::nullopt, 3.9f, axis(0), macOS);
    EXPECT_FALSE(tooShort.isSuccess());
    EXPECT_EQ(tooShort.reason(), "Duration 3.9 < minimum 4.0");

    std::optional<Speaker> created;
    EXPECT_EQ(
        standardErrorLines([&] { created = SpeakerUtilities::createSpeaker("7", std::nullopt, 3.9f, axis(0), macOS); }),
        Lines{utilitiesLine("ERROR", "Failed to create speaker: Duration 3.9 < minimum 4.0")});
    EXPECT_FALSE(created);

    // The duration is now enough, so the vector's low magnitude decides. The validator's warning
    // comes first, then the error that carries the reason for refusing.
    EXPECT_EQ(
        standardErrorLines([&] { created = SpeakerUtilities::createSpeaker("7", std::nullopt, 4, {0.05f}, macOS); }),
        (Lines{utilitiesLine("WARN", "Low magnitude embedding: 0.05"),
               utilitiesLine("ERROR", "Failed to create speaker: Invalid embedding: failed quality checks")}));
    EXPECT_FALSE(created);

    // Success returns the values the speaker will be built from, already completed: the default
    // name made from the id and (3, 4) scaled to (0.6, 0.8).
    const auto valid = SpeakerUtilities::validateSpeakerCreation("7", std::nullopt, 4, {3, 4}, macOS);
    ASSERT_TRUE(valid.params());
    EXPECT_EQ(valid.params()->name, "Speaker 7");
    EXPECT_FLOAT_EQ(valid.params()->embedding[0], 0.6f);
    EXPECT_EQ(valid.params()->createdAt, valid.params()->updatedAt);

    created = SpeakerUtilities::createSpeaker("7", std::nullopt, 4.5f, {3, 4}, macOS);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->id(), "7");
    EXPECT_EQ(created->name, "Speaker 7");
    EXPECT_EQ(created->duration, 4.5f);
    EXPECT_EQ(created->updateCount, 1);
    EXPECT_TRUE(created->rawEmbeddings.empty());
    EXPECT_FALSE(created->isPermanent);
    EXPECT_EQ(SpeakerUtilities::createSpeaker("8", std::string("Ann"), 5, axis(0), macOS)->name, "Ann");
}

TEST(SpeakerUtilities, BlendingAndAveraging) {
    // Both inputs are scaled to unit length before mixing, so their sizes 2 and 3 don't affect the
    // weights. (0.9, 0.1) has norm 0.9055 and becomes about (0.994, 0.110); mixing the raw vectors
    // would give 1.8 to 0.3, a different direction.
    const auto blended = SpeakerUtilities::updateEmbedding({2, 0}, {0, 3}, 0.9f);
    ASSERT_TRUE(blended);
    const float norm = std::sqrt(0.81f + 0.01f);
    EXPECT_NEAR((*blended)[0], 0.9f / norm, 1e-6);
    EXPECT_NEAR((*blended)[1], 0.1f / norm, 1e-6);

    // An empty current vector and unequal lengths are both refused with one line and no result.
    for (const auto& [current, next] :
         {std::pair<std::vector<float>, std::vector<float>>{{}, {1}}, {{1, 0}, {1, 0, 0}}}) {
        std::optional<std::vector<float>> result;
        EXPECT_EQ(standardErrorLines([&] { result = SpeakerUtilities::updateEmbedding(current, next, 0.9f); }),
                  Lines{utilitiesLine("ERROR", "Invalid embeddings for update")});
        EXPECT_FALSE(result);
    }
    EXPECT_EQ(standardErrorLines([&] {
                  SpeakerUtilities::updateEmbedding({1, 0}, {0, 0}, 0.9f);
              }),
              (Lines{utilitiesLine("WARN", "Low magnitude embedding: 0.0"),
                     utilitiesLine("ERROR", "Invalid embeddings for update")}));

    // The first vector sets the length, so the three-component one is left out and (0.5, 0.5)
    // normalises to 0.7071 each.
    const auto mean = SpeakerUtilities::averageEmbeddings({{1, 0}, {0, 1}, {1, 2, 3}});
    ASSERT_TRUE(mean);
    ASSERT_EQ(mean->size(), 2u);
    EXPECT_NEAR((*mean)[0], 0.7071f, 5e-5);
    EXPECT_NEAR((*mean)[1], 0.7071f, 5e-5);
    EXPECT_FALSE(SpeakerUtilities::averageEmbeddings({}));
    // With an empty first vector there is no length to match, so there is no mean even though the
    // second vector is usable.
    EXPECT_FALSE(SpeakerUtilities::averageEmbeddings({{}, {1}}));
}

TEST(SpeakerUtilities, AddingToABoundedHistory) {
    // Recalculation is asked for once the new list has at least three entries. At or over the cap
    // of fifty one entry leaves and one arrives, so 60 stays 60.
    const struct {
        std::size_t held;
        std::size_t after;
        bool recalculate;
    } cases[] = {{0, 1, false}, {1, 2, false}, {2, 3, true}, {50, 50, true}, {60, 60, true}};
    for (const auto& c : cases) {
        const auto list = history(c.held, 0);
        const Uuid segment = Uuid::random();
        const auto added = SpeakerUtilities::addRawEmbedding(list, segment, {0, 5}, at(99), 50);
        ASSERT_TRUE(added);
        EXPECT_EQ(added->updated.size(), c.after) << c.held;
        EXPECT_EQ(added->shouldRecalculate, c.recalculate) << c.held;
        EXPECT_EQ(added->updated.back().segmentId(), segment);
        EXPECT_EQ(added->updated.back().embedding(), (std::vector<float>{0, 1}));
        EXPECT_EQ(added->updated.back().timestamp(), at(99));
        if (c.held >= 50) {
            // Stamps start at 0, so a front of 1 shows that exactly the oldest entry was dropped.
            EXPECT_EQ(added->updated.front().timestamp(), at(1)) << c.held;
        }
    }
    // A fixed id, given in lower case, lets the expected log line be written out in full; the log
    // prints it in upper case.
    const Uuid segment = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    std::optional<SpeakerUtilities::RawEmbeddingAddition> refused;
    EXPECT_EQ(standardErrorLines([&] { refused = SpeakerUtilities::addRawEmbedding({}, segment, {0.01f}, at(0), 50); }),
              (Lines{utilitiesLine("WARN", "Low magnitude embedding: 0.01"),
                     utilitiesLine("WARN", "Invalid embedding for segment E621E1F8-C36C-495A-93FC-0C247A3E6E5F")}));
    EXPECT_FALSE(refused);
}

// Recalculation is wanted only when something was removed and something is left. An emptied list
// has nothing to average, and an unknown id changes nothing.
TEST(SpeakerUtilities, RemovingFromAHistory) {
    const auto list = history(1, 0);
    const auto removed = SpeakerUtilities::removeRawEmbedding(list, list[0].segmentId());
    EXPECT_TRUE(removed.updated.empty());
    ASSERT_TRUE(removed.removed);
    EXPECT_EQ(removed.removed->segmentId(), list[0].segmentId());
    EXPECT_FALSE(removed.shouldRecalculate);

    const auto two = history(2, 0);
    // One remaining entry is enough here, unlike adding, where the list must reach three.
    EXPECT_TRUE(SpeakerUtilities::removeRawEmbedding(two, two[1].segmentId()).shouldRecalculate);
    const auto missing = SpeakerUtilities::removeRawEmbedding(two, Uuid::random());
    EXPECT_EQ(missing.updated.size(), 2u);
    EXPECT_FALSE(missing.removed);
    EXPECT_FALSE(missing.shouldRecalculate);
}

TEST(SpeakerUtilities, OneStepUpdateOfASpeakerKeptOutside) {
    // 0.9 seconds is below the minimum of 1, so the whole update is refused.
    EXPECT_FALSE(SpeakerUtilities::updateSpeakerWithSegment(axis(0), {}, 3, 0.9f, axis(1), Uuid::random(), 0.9f, 1.0f));

    // The new main embedding is the given one blended with the unit-length segment, about 0.994 on
    // axis 0. The history's mean isn't mixed in; the flag, set because the list reached three,
    // leaves that step to the caller. Durations add up to 3 + 2 = 5.
    const auto result = SpeakerUtilities::updateSpeakerWithSegment(axis(0), history(2, 0), 3, 2, scaled(axis(1), 4),
                                                                   Uuid::random(), 0.9f, 1.0f);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->updatedMainEmbedding);
    const float norm = std::sqrt(0.81f + 0.01f);
    EXPECT_NEAR((*result->updatedMainEmbedding)[0], 0.9f / norm, 1e-6);
    EXPECT_EQ(result->updatedRawEmbeddings.size(), 3u);
    EXPECT_EQ(result->updatedDuration, 5.0f);
    EXPECT_TRUE(result->shouldRecalculate);

    // Without a main embedding the blend fails and logs an error, but the segment is still stored
    // and its time counted. Callers must check the embedding separately from the result. The
    // duration of exactly 1 shows that the minimum is inclusive.
    std::optional<aurivox::SpeakerUpdateResult> withoutMain;
    EXPECT_EQ(standardErrorLines([&] {
                  withoutMain =
                      SpeakerUtilities::updateSpeakerWithSegment({}, {}, 0, 1, axis(1), Uuid::random(), 0.9f, 1.0f);
              }),
              Lines{utilitiesLine("ERROR", "Invalid embeddings for update")});
    ASSERT_TRUE(withoutMain);
    EXPECT_FALSE(withoutMain->updatedMainEmbedding);
    EXPECT_EQ(withoutMain->updatedRawEmbeddings.size(), 1u);
    EXPECT_EQ(withoutMain->updatedDuration, 1.0f);
    EXPECT_FALSE(withoutMain->shouldRecalculate);
}

TEST(SpeakerUtilities, MergingHistories) {
    // 60 entries exceed the limit, so they are sorted newest first and cut to fifty: 129 down to
    // 100, then 29 down to 10.
    const auto merged = SpeakerUtilities::mergeSpeakers(history(30, 0), 1, history(30, 100), 2, 50);
    ASSERT_EQ(merged.mergedRaw.size(), 50u);
    EXPECT_EQ(merged.mergedRaw.front().timestamp(), at(129));
    EXPECT_EQ(merged.mergedRaw.back().timestamp(), at(10));
    EXPECT_EQ(merged.mergedDuration, 3.0f);
    ASSERT_TRUE(merged.newMainEmbedding);
    EXPECT_NEAR(energy(*merged.newMainEmbedding), 1.0f, 1e-5);

    // Exactly fifty entries fit, so the second list is appended to the first without sorting,
    // although its stamps are older.
    const auto first = history(20, 100);
    const auto within = SpeakerUtilities::mergeSpeakers(first, 1, history(30, 0), 2, 50);
    ASSERT_EQ(within.mergedRaw.size(), 50u);
    EXPECT_EQ(within.mergedRaw[0].segmentId(), first[0].segmentId());
    EXPECT_EQ(within.mergedRaw[20].timestamp(), at(0));

    // Equal stamps keep the first list's entries ahead.
    const auto a = history(30, 5, 0);
    const auto b = history(30, 5, 0);
    const auto tied = SpeakerUtilities::mergeSpeakers(a, 0, b, 0, 50);
    EXPECT_EQ(tied.mergedRaw[0].segmentId(), a[0].segmentId());
    EXPECT_EQ(tied.mergedRaw[29].segmentId(), a[29].segmentId());
    EXPECT_EQ(tied.mergedRaw[30].segmentId(), b[0].segmentId());

    // Durations are summed even when there are no entries, 1.5 + 2 = 3.5, but there is nothing to
    // average and so no new embedding.
    const auto empty = SpeakerUtilities::mergeSpeakers({}, 1.5f, {}, 2, 50);
    EXPECT_TRUE(empty.mergedRaw.empty());
    EXPECT_FALSE(empty.newMainEmbedding);
    EXPECT_EQ(empty.mergedDuration, 3.5f);
}

}  // namespace
