/*
 * Checks how a speaker database matches, creates, seeds, merges and lists speakers, with most
 * weight on the exact edges of its thresholds. Embeddings are built along coordinate axes, so the
 * distance between two voices is known in advance: 0 for the same axis, 1 for different ones.
 * Where a limit has to be hit to the last bit, helpers search neighbouring float values until one
 * lands on it. Tests start from an empty or seeded manager, and the id given to the next unknown
 * voice reveals the state of the counter. Captured standard error and system log text confirm
 * which path was taken.
 */
#include "aurivox/diarizer/clustering/SpeakerManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "aurivox/diarizer/DiarizerConfig.h"
#include "aurivox/diarizer/clustering/SpeakerUtilities.h"
#include "aurivox/diarizer/offline/utils/VDSPOperations.h"
#include "aurivox/diarizer/clustering/Embeddings.h"
#include "aurivox/diarizer/clustering/LogLines.h"

using aurivox::DiarizerConfig;
using aurivox::RawEmbedding;
using aurivox::Speaker;
using aurivox::SpeakerInitializationMode;
using aurivox::SpeakerManager;
using aurivox::SpeakerUtilities;
using aurivox::VDSPOperations;
using aurivox::testing::at;
using aurivox::testing::atDistance;
using aurivox::testing::axis;
using aurivox::testing::energy;
using aurivox::testing::scaled;
using aurivox::testing::standardErrorLines;
using aurivox::testing::systemLogMessages;
using platform::foundation::Uuid;

namespace {

// The distance findSpeaker reports when no voice lies within the threshold.
constexpr float speakerManagerInf = std::numeric_limits<float>::infinity();
using Lines = std::vector<std::string>;
using Pair = SpeakerManager::MergeablePair;

std::string speakerManagerLine(const char* level, const std::string& message) {
    return aurivox::testing::logLine(level, "SpeakerManager", message);
}

// The database the chunked diarizer builds from the default configuration.
SpeakerManager defaultManager() {
    // With the default clustering threshold of 0.7 this gives 0.84 for assigning a voice and 0.56
    // for updating it. Both products are formed in float, and the edge tests depend on those exact
    // values.
    const DiarizerConfig& config = DiarizerConfig::defaultConfig();
    return SpeakerManager(config.clusteringThreshold * 1.2f, config.clusteringThreshold * 0.8f,
                          config.minSpeechDuration, config.minEmbeddingUpdateDuration);
}

// Each record starts with 10 seconds of speech and one raw embedding equal to its voice. Later
// expectations build on both: 3 more seconds make 13, and one merge makes two raw embeddings.
Speaker known(const std::string& id, std::vector<float> embedding, bool permanent = false) {
    Speaker speaker(id, id, embedding, 10, at(0), at(0), permanent);
    speaker.rawEmbeddings.emplace_back(Uuid::random(), embedding, at(0));
    return speaker;
}

// A database holding speaker "1" (axis 0), seeded as the app seeds: skip, keeping permanence.
SpeakerManager seededManager() {
    // Seeding id "1" leaves the counter at 2, so an unknown voice assigned to this manager becomes
    // speaker "2".
    SpeakerManager manager = defaultManager();
    manager.initializeKnownSpeakers({known("1", axis(0))}, SpeakerInitializationMode::skip, true);
    return manager;
}

// Normalises before measuring, as assignment does. Skipping that step could shift the result by a
// rounding step and spoil the search for an exact distance.
float distanceToAxis0(const std::vector<float>& embedding) {
    return SpeakerUtilities::cosineDistance(VDSPOperations::l2Normalize(embedding), axis(0));
}

// Embeddings whose distance to axis 0, as assignment computes it, lies just below, exactly at
// and just above the target.
struct AroundDistance {
    // A vector stays empty if the search met no such distance, so callers check for that before
    // using it.
    std::vector<float> below, equal, above;
};

// Walks the cosine upwards one float at a time, which makes the distance shrink from above the
// target to below it. The target must be less than 1, so that the cosine is positive and stepping
// towards 0 lowers it.
AroundDistance aroundDistance(float target) {
    AroundDistance found;
    float cosine = std::nextafter(1.0f - target, 0.0f);
    // Backs off 4096 further steps, so that the 8192 steps of the next loop cover both sides of
    // the target about equally. Near a cosine of 0.16 a step is 2^-26, which makes the reach
    // roughly 0.00006 each way.
    for (int i = 0; i < 4096; ++i) cosine = std::nextafter(cosine, 0.0f);
    for (int i = 0; i < 8192; ++i, cosine = std::nextafter(cosine, 1.0f)) {
        std::vector<float> embedding(256, 0.0f);
        embedding[0] = cosine;
        // The second component brings the vector to unit length, so the first one is its cosine to
        // axis 0.
        embedding[1] = std::sqrt(1.0f - cosine * cosine);
        const float distance = distanceToAxis0(embedding);
        if (distance > target) found.above = embedding;  // the last one above: the nearest
        // Several neighbouring cosines can round to one distance: around 0.84 distances are 2^-24
        // apart, four times the spacing of cosines near 0.16. The first hit is kept.
        if (distance == target && found.equal.empty()) found.equal = embedding;
        // Distances are falling, so the first one below the target is the nearest.
        if (distance < target && found.below.empty()) found.below = embedding;
    }
    return found;
}

// An embedding along axis 0 so small that its normalised form keeps about the given energy
// (the normalisation divides by at least 1e-12): the largest such one at or below it.
std::vector<float> quietAlongAxis0(float targetEnergy) {
    // Inputs shorter than 1e-12 are multiplied by this factor and do not reach unit length. For a
    // target energy of 0.01 the value is about 1e-13, which normalises to 0.1, and 0.1 squared is
    // 0.01.
    const float scale = 1.0f / 1e-12f;
    const auto normalisedEnergy = [&](float value) { return (value * scale) * (value * scale); };
    // The square root is just an estimate and may be some float steps off. The first loop moves
    // down until the energy no longer exceeds the target, the second moves up while the next value
    // still fits, so the result is the largest that does.
    float value = std::sqrt(targetEnergy) / scale;
    while (normalisedEnergy(value) > targetEnergy) value = std::nextafter(value, 0.0f);
    while (normalisedEnergy(std::nextafter(value, 1.0f)) <= targetEnergy) value = std::nextafter(value, 1.0f);
    return scaled(axis(0), value);
}

TEST(SpeakerManager, AnEmptyDatabaseCreatesSpeakerOne) {
    SpeakerManager manager = defaultManager();
    std::optional<Speaker> created;
    // The input has length 3 but is stored as a unit vector. With nobody to compare against, the
    // closest distance is infinite.
    const auto messages =
        systemLogMessages("SpeakerManager", [&] { created = manager.assignSpeaker(scaled(axis(2), 3), 1.5f); });
    ASSERT_TRUE(created);
    EXPECT_EQ(created->id(), "1");
    EXPECT_EQ(created->name, "Speaker 1");
    EXPECT_EQ(created->updateCount, 1);
    EXPECT_EQ(created->duration, 1.5f);
    ASSERT_EQ(created->rawEmbeddings.size(), 1u);
    EXPECT_EQ(created->currentEmbedding, axis(2));
    EXPECT_FALSE(created->isPermanent);
    EXPECT_EQ(messages, Lines{"Created new speaker 1 (distance to closest: inf)"});
    // Axis 3 is at distance 1 from axis 2, beyond the threshold, so a second speaker is created
    // instead of a match.
    EXPECT_EQ(manager.assignSpeaker(axis(3), 1)->id(), "2");
}

TEST(SpeakerManager, WrongEmbeddingSizesAreRefused) {
    // One below and one above the required 256, and the empty vector. The speech is long enough to
    // create a speaker, so size alone causes the refusal.
    for (const std::size_t size : {std::size_t(255), std::size_t(257), std::size_t(0)}) {
        SpeakerManager manager = seededManager();
        std::optional<Speaker> result;
        EXPECT_EQ(standardErrorLines([&] { result = manager.assignSpeaker(std::vector<float>(size, 0.1f), 5); }),
                  Lines{speakerManagerLine("ERROR", "Invalid embedding size: " + std::to_string(size))});
        EXPECT_FALSE(result);
        EXPECT_EQ(manager.speakerCount(), 1u);
        EXPECT_EQ(manager.getSpeaker("1")->duration, 10.0f);
        EXPECT_EQ(manager.assignSpeaker(axis(5), 5)->id(), "2");  // the counter did not move
    }
}

TEST(SpeakerManager, DerivedThresholdsAreTheThirtyTwoBitProducts) {
    const SpeakerManager manager = defaultManager();
    // Compared without tolerance. The float product is one step above the literal 0.84f, so a
    // limit computed in double and then rounded would fail here.
    EXPECT_EQ(manager.speakerThreshold, 0.7f * 1.2f);
    EXPECT_EQ(manager.speakerThreshold, 0.84000003f);
    EXPECT_EQ(manager.embeddingThreshold, 0.56f);
    EXPECT_EQ(manager.minSpeechDuration, 1.0f);
    EXPECT_EQ(manager.minEmbeddingUpdateDuration, 2.0f);
}

// What one assignment against seededManager() does.
struct AssignmentCase {
    const char* name;
    std::vector<float> embedding;
    float speechDuration;
    // Empty when the call returns no speaker.
    std::optional<std::string> returned;  // id of the speaker that took the embedding
    bool created;                         // a second speaker now exists
    bool voiceMoved;                      // speaker 1's voice was updated (count and history grew)
    float durationOfOne;                  // speaker 1's duration afterwards
    // Empty when no voice is near enough. It can differ from the assignment result, because at
    // exactly the threshold the search matches and the assignment does not.
    std::optional<std::string> found;     // findSpeaker at the stored threshold
};

TEST(SpeakerManager, AssignmentTable) {
    const SpeakerManager reference = defaultManager();
    // Read from a manager instead of written as a literal, so that the search below aims at the
    // very float that assignment compares with.
    const float threshold = reference.speakerThreshold;
    const AroundDistance around = aroundDistance(threshold);
    ASSERT_FALSE(around.below.empty());
    // Without this check an empty vector would enter the table and be refused for its size, which
    // says nothing about the threshold.
    ASSERT_FALSE(around.equal.empty()) << "no embedding at exactly the threshold";
    ASSERT_FALSE(around.above.empty());
    const std::vector<float> quiet = quietAlongAxis0(0.01f);
    ASSERT_FALSE(quiet.empty());
    const float quietEnergy = energy(VDSPOperations::l2Normalize(quiet));
    // The next larger value: normalised energy just above 0.01.
    const std::vector<float> louder = scaled(axis(0), std::nextafter(quiet[0], 1.0f));
    ASSERT_GT(energy(VDSPOperations::l2Normalize(louder)), 0.01f);

    // Three limits decide the outcome. A distance below 0.84 picks speaker 1, and one below 0.56
    // also lets the voice move, as at 0.1 but not at 0.7. An energy of 0.01 or less changes
    // nothing at all: speaker 1 is returned, yet its duration stays at 10 instead of becoming 14.
    // An unmatched voice needs at least 1.0 seconds to become speaker 2.
    const AssignmentCase cases[] = {
        // Below the assignment threshold but above the update threshold: only time counts.
        {"just below threshold", around.below, 2, "1", false, false, 12, "1"},
        {"at threshold", around.equal, 2, "2", true, false, 10, "1"},
        {"just above threshold", around.above, 2, "2", true, false, 10, std::nullopt},
        {"between thresholds", atDistance(0.7f), 3, "1", false, false, 13, "1"},
        {"close match", atDistance(0.1f), 3, "1", false, true, 13, "1"},
        {"identical", axis(0), 3, "1", false, true, 13, "1"},
        {"no match at the minimum", axis(9), 1.0f, "2", true, false, 10, std::nullopt},
        {"no match just too short", axis(9), std::nextafter(1.0f, 0.0f), std::nullopt, false, false, 10, std::nullopt},
        {"energy 0.01", quiet, 4, "1", false, false, 10, "1"},
        {"energy above 0.01", louder, 4, "1", false, true, 14, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own manager, since an assignment can add a speaker or shift the
        // voice that the next case would be measured against.
        SpeakerManager manager = seededManager();
        const Speaker before = *manager.getSpeaker("1");
        const auto result = manager.assignSpeaker(c.embedding, c.speechDuration);
        // Ends the test on a mismatch, so the block below can dereference both optionals.
        ASSERT_EQ(result.has_value(), c.returned.has_value());
        if (result) {
            EXPECT_EQ(result->id(), *c.returned);
        }
        EXPECT_EQ(manager.speakerCount(), c.created ? 2u : 1u);
        const Speaker after = *manager.getSpeaker("1");
        // The voice is compared just for cases where it must stay put; where it moves, the update
        // count and the raw list are the evidence.
        if (!c.voiceMoved) {
            EXPECT_EQ(after.currentEmbedding, before.currentEmbedding);
        }
        EXPECT_EQ(after.updateCount, c.voiceMoved ? 2 : 1);
        EXPECT_EQ(after.rawEmbeddings.size(), c.voiceMoved ? 2u : 1u);
        EXPECT_EQ(after.duration, c.durationOfOne);
        // The update time changes exactly when speech time is added, so the low-energy case leaves
        // both alone.
        EXPECT_EQ(after.updatedAt != before.updatedAt, after.duration != before.duration);
        // Asks a newly seeded manager, because the one above has already taken in the embedding
        // and would answer for the changed state.
        const auto found = SpeakerManager(seededManager()).findSpeaker(VDSPOperations::l2Normalize(c.embedding));
        EXPECT_EQ(found.id, c.found);
        if (!found.id) {
            EXPECT_EQ(found.distance, speakerManagerInf);
        }
    }
    EXPECT_LE(quietEnergy, 0.01f);
}

TEST(SpeakerManager, MatchingIsInclusiveAndAssignmentStrict) {
    SpeakerManager manager = seededManager();
    const float threshold = manager.speakerThreshold;
    // This embedding computes to the threshold itself, the one distance at which searching and
    // assigning disagree.
    const auto exact = aroundDistance(threshold).equal;
    ASSERT_FALSE(exact.empty());
    const auto normalized = VDSPOperations::l2Normalize(exact);
    const auto found = manager.findSpeaker(normalized);
    EXPECT_EQ(found.id, "1");
    // The float must be identical, not merely close, which shows that the match happened on the
    // limit and not just under it.
    EXPECT_EQ(found.distance, threshold);
    const auto matching = manager.findMatchingSpeakers(normalized);
    ASSERT_EQ(matching.size(), 1u);
    EXPECT_EQ(matching[0].id, "1");

    // Without a matching voice, the nearest one is not reported.
    const auto far = manager.findSpeaker(axis(4));
    // Axis 4 is at distance 1, beyond 0.84. The result then carries neither the id nor the real
    // distance, so infinity goes together with a missing id.
    EXPECT_FALSE(far.id);
    EXPECT_EQ(far.distance, speakerManagerInf);
    // A wide threshold gives the plain nearest voice.
    EXPECT_EQ(manager.findSpeaker(axis(4), 10.0f).id, "1");
    EXPECT_EQ(manager.findSpeaker(axis(4), 10.0f).distance, 1.0f);
}

TEST(SpeakerManager, TooShortSpeechLogsAtDebugLevel) {
    SpeakerManager manager = seededManager();
    // Half a second is under the 1.0 minimum and axis 9 matches nobody, so creation is attempted
    // and declined. The capture opens the system log down to debug level, which lets this message
    // through.
    const auto messages = systemLogMessages("SpeakerManager", [&] { manager.assignSpeaker(axis(9), 0.5f); });
    EXPECT_EQ(messages, Lines{"Audio segment too short (0.5s) to create new speaker"});
}

TEST(SpeakerManager, FindMatchingSpeakersNearestFirst) {
    SpeakerManager manager = defaultManager();
    // Seeded out of order, so the ranking has to come from the search. Distances to axis 0 are
    // about 0.5, 0.1, 0 and 1, and the limit of 0.6 drops the last.
    manager.initializeKnownSpeakers({known("far", atDistance(0.5f)), known("near", atDistance(0.1f)),
                                     known("same", axis(0)), known("other", axis(7))},
                                    SpeakerInitializationMode::skip, true);
    const auto matches = manager.findMatchingSpeakers(axis(0), 0.6f);
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].id, "same");
    EXPECT_EQ(matches[1].id, "near");
    EXPECT_EQ(matches[2].id, "far");
    EXPECT_TRUE(defaultManager().findMatchingSpeakers(axis(0)).empty());

    auto longOnes = manager.findSpeakers([](const Speaker& speaker) { return speaker.id().size() > 3; });
    // Sorted first, so that the check does not depend on the order in which findSpeakers returns
    // ids.
    std::sort(longOnes.begin(), longOnes.end());
    EXPECT_EQ(longOnes, (std::vector<std::string>{"near", "other", "same"}));
}

// --- Seeding

struct SeedingCase {
    const char* name;
    std::vector<std::string> ids;
    SpeakerInitializationMode mode;
    // The id that the first unknown voice receives after seeding.
    std::string nextCreated;
    // Includes that new speaker, so it is one more than the number of seeded ids.
    std::size_t count;
};

TEST(SpeakerManager, SeedingSetsTheCounterFromTheCallsRecords) {
    // The counter becomes the highest whole-number id plus one. Words are ignored, and signs and
    // leading zeros are read as part of the number: "+4", "007" and "-20" count as 4, 7 and -20,
    // which gives 8. With no number at all it starts at 1.
    const SeedingCase cases[] = {
        {"numbers and a word", {"3", "x", "10"}, SpeakerInitializationMode::skip, "11", 4},
        {"only a word", {"Me"}, SpeakerInitializationMode::skip, "1", 2},
        {"signs and zeros", {"+4", "007", "-20"}, SpeakerInitializationMode::overwrite, "8", 4},
        {"merge mode", {"5"}, SpeakerInitializationMode::merge, "6", 2},
        {"reset mode", {"2"}, SpeakerInitializationMode::reset, "3", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpeakerManager manager = defaultManager();
        std::vector<Speaker> speakers;
        // A separate axis for each id keeps the voices apart, and axis 100 below matches none of
        // them.
        for (std::size_t i = 0; i < c.ids.size(); ++i) speakers.push_back(known(c.ids[i], axis(i)));
        manager.initializeKnownSpeakers(speakers, c.mode, true);
        EXPECT_EQ(manager.assignSpeaker(axis(100), 1)->id(), c.nextCreated);
        EXPECT_EQ(manager.speakerCount(), c.count);
    }
}

TEST(SpeakerManager, SeedingLogsEachRecordAndTheNextId) {
    SpeakerManager manager = defaultManager();
    const auto messages = systemLogMessages("SpeakerManager", [&] {
        manager.initializeKnownSpeakers({known("3", axis(0)), known("x", axis(1)), known("10", axis(2))},
                                        SpeakerInitializationMode::skip, true);
    });
    // Records are logged in the order passed, and the summary comes last, once the highest number,
    // 10, is known.
    EXPECT_EQ(messages, (Lines{"Initialized known speaker: 3 with 1 raw embeddings",
                               "Initialized known speaker: x with 1 raw embeddings",
                               "Initialized known speaker: 10 with 1 raw embeddings",
                               "Initialized with 3 known speakers, next ID will be: 11"}));
}

TEST(SpeakerManager, SeedingARepeatedIdUnderSkipKeepsTheFirst) {
    SpeakerManager manager = defaultManager();
    Speaker first = known("5", axis(0));
    first.name = "First";
    Speaker second = known("5", axis(1));
    second.name = "Second";
    EXPECT_EQ(standardErrorLines([&] {
                  // The third record has three values instead of 256. It is dropped with its own
                  // warning and does not stop the seeding.
                  manager.initializeKnownSpeakers({first, second, known("Q", {1, 2, 3})},
                                                  SpeakerInitializationMode::skip, true);
              }),
              (Lines{speakerManagerLine("WARN", "Speaker 5 is already initialized. Skipping new speaker."),
                     speakerManagerLine("WARN", "Skipping speaker Q - invalid embedding size: 3")}));
    EXPECT_EQ(manager.speakerCount(), 1u);
    EXPECT_EQ(manager.getSpeaker("5")->name, "First");

    // A skipped record does not count: seeding again, everything skipped, restarts at 1.
    manager.initializeKnownSpeakers({known("5", axis(0))}, SpeakerInitializationMode::skip, true);
    // Speaker 5 is still stored, but the call accepted no record, so the counter did not become 6.
    EXPECT_EQ(manager.assignSpeaker(axis(50), 1)->id(), "1");
}

TEST(SpeakerManager, SeedingModesForAStoredId) {
    const struct {
        const char* name;
        SpeakerInitializationMode mode;
        bool storedPermanent;
        // Passed as the last argument of the seeding call; it decides whether a permanent stored
        // speaker is protected from the new record.
        bool preserve;
        Lines lines;
        std::string nameAfter;
        // Tells merging from replacing: a merge joins the two lists, 1 + 1 = 2, while an overwrite
        // leaves just the new record's entry. Plain reset clears the stored speaker first, so the
        // new record meets no duplicate and no warning appears. A permanent speaker that survives
        // the reset does collide, and is reported like a failed overwrite.
        std::size_t rawAfter;
    } cases[] = {
        {"merge",
         SpeakerInitializationMode::merge,
         false,
         true,
         {speakerManagerLine("WARN", "Speaker 4 is already initialized. Merging with old speaker.")},
         "Given",
         2},
        {"merge into permanent",
         SpeakerInitializationMode::merge,
         true,
         true,
         {speakerManagerLine("WARN",
                      "Failed to merge Speaker 4 into Speaker 4 because the existing speaker is permanent. Skipping")},
         "Stored",
         1},
        {"merge into permanent, unprotected",
         SpeakerInitializationMode::merge,
         true,
         false,
         {speakerManagerLine("WARN", "Speaker 4 is already initialized. Merging with old speaker.")},
         "Given",
         2},
        {"overwrite",
         SpeakerInitializationMode::overwrite,
         false,
         true,
         {speakerManagerLine("WARN", "Speaker 4 is already initialized. Overwriting old speaker.")},
         "Given",
         1},
        {"overwrite permanent",
         SpeakerInitializationMode::overwrite,
         true,
         true,
         {speakerManagerLine("WARN", "Failed to overwrite Speaker 4 because it is permanent. Skipping")},
         "Stored",
         1},
        {"reset keeping permanent",
         SpeakerInitializationMode::reset,
         true,
         true,
         {speakerManagerLine("WARN", "Failed to overwrite Speaker 4 because it is permanent. Skipping")},
         "Stored",
         1},
        {"reset", SpeakerInitializationMode::reset, false, true, {}, "Given", 1},
        {"skip",
         SpeakerInitializationMode::skip,
         false,
         true,
         {speakerManagerLine("WARN", "Speaker 4 is already initialized. Skipping new speaker.")},
         "Stored",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpeakerManager manager = defaultManager();
        Speaker stored = known("4", axis(0), c.storedPermanent);
        stored.name = "Stored";
        // Stored before the capture begins, so the expected lines come from the seeding call
        // alone.
        manager.upsertSpeaker(stored);
        // Same id but a different axis: the clash is decided by id, not by likeness of voice.
        Speaker given = known("4", axis(1));
        given.name = "Given";
        EXPECT_EQ(standardErrorLines([&] { manager.initializeKnownSpeakers({given}, c.mode, c.preserve); }), c.lines);
        // Guards the dereferences below in case a mode dropped the speaker altogether.
        ASSERT_TRUE(manager.getSpeaker("4"));
        EXPECT_EQ(manager.getSpeaker("4")->name, c.nameAfter);
        EXPECT_EQ(manager.getSpeaker("4")->rawEmbeddings.size(), c.rawAfter);
    }
}

TEST(SpeakerManager, ResetKeepingPermanentSpeakers) {
    SpeakerManager manager = defaultManager();
    manager.initializeKnownSpeakers({known("2", axis(0), true), known("Me", axis(1), true), known("7", axis(2))},
                                    SpeakerInitializationMode::skip, true);
    const auto messages = systemLogMessages("SpeakerManager", [&] { manager.reset(true); });
    EXPECT_EQ(messages, Lines{"Speaker database reset"});
    EXPECT_EQ(manager.speakerIds(), (std::vector<std::string>{"2", "Me"}));
    // The counter is worked out again from the speakers that stayed. Speaker 7 is gone and "Me" is
    // no number, so 2 + 1 = 3 comes next, not 8.
    EXPECT_EQ(manager.assignSpeaker(axis(9), 1)->id(), "3");

    manager.reset(false);
    EXPECT_EQ(manager.speakerCount(), 0u);
    EXPECT_EQ(manager.assignSpeaker(axis(9), 1)->id(), "1");

    // Only a negative id kept: new ids still start at 1, unsigned.
    SpeakerManager negative = defaultManager();
    negative.upsertSpeaker(known("-3", axis(0), true));
    negative.reset(true);
    // Counting on from -3 would give -2, so the counter is kept from falling below 1.
    EXPECT_EQ(negative.assignSpeaker(axis(9), 1)->id(), "1");
}

TEST(SpeakerManager, AnIdInUseIsNeverReplacedByANewSpeaker) {
    // The order that a seeding after an upsert makes collide: the counter falls back to 2.
    SpeakerManager collide = defaultManager();
    collide.upsertSpeaker("2", std::string("Kept"), axis(0), 5, {}, 1, std::nullopt, std::nullopt, false);
    // The upsert had raised the counter to 3, but seeding derives it from its own records alone,
    // and "1" puts it back to 2, an id that is taken.
    collide.initializeKnownSpeakers({known("1", axis(1))}, SpeakerInitializationMode::skip, true);
    // Creation passes over the occupied "2" and takes the next free number; the counter then goes
    // on from there, which gives "4" below.
    EXPECT_EQ(collide.assignSpeaker(axis(10), 1)->id(), "3");
    EXPECT_EQ(collide.assignSpeaker(axis(11), 1)->id(), "4");
    EXPECT_EQ(collide.getSpeaker("2")->name, "Kept");
    EXPECT_EQ(collide.getSpeaker("2")->currentEmbedding, axis(0));

    // Seed "1", upsert "2", assign twice.
    SpeakerManager manager = seededManager();
    manager.upsertSpeaker("2", std::string("Kept"), axis(1), 5, {}, 1, std::nullopt, std::nullopt, false);
    // Here there is nothing to pass over: the upsert of "2" has already moved the counter from 2
    // to 3.
    EXPECT_EQ(manager.assignSpeaker(axis(10), 1)->id(), "3");
    EXPECT_EQ(manager.assignSpeaker(axis(11), 1)->id(), "4");
    EXPECT_EQ(manager.getSpeaker("2")->name, "Kept");
    EXPECT_EQ(manager.speakerCount(), 4u);
}

TEST(SpeakerManager, AtTheLargestCounterValueCreationYieldsNone) {
    SpeakerManager manager = defaultManager();
    // This id is 2^63 - 1, the largest signed 64-bit integer, so the usual step to one more has no
    // value to go to.
    manager.initializeKnownSpeakers({known("9223372036854775807", axis(0))}, SpeakerInitializationMode::skip, true);
    std::optional<Speaker> created;
    // Axis 5 matches nobody and 3 seconds is long enough, so the call gets as far as creating a
    // speaker. It then reports an error and returns nothing instead of wrapping to a negative id.
    EXPECT_EQ(standardErrorLines([&] { created = manager.assignSpeaker(axis(5), 3); }),
              Lines{speakerManagerLine("ERROR", "Cannot create new speaker: the speaker ID counter is at its largest value")});
    EXPECT_FALSE(created);
    EXPECT_EQ(manager.speakerCount(), 1u);
    // Matching still works.
    EXPECT_EQ(manager.assignSpeaker(axis(0), 3)->id(), "9223372036854775807");

    // An upsert of the largest value leaves the next id where it was.
    SpeakerManager upserted = defaultManager();
    upserted.upsertSpeaker(known("9223372036854775807", axis(0)));
    // Unlike seeding, the upsert does not block creation: the counter stays at 1 and new speakers
    // can still be made.
    EXPECT_EQ(upserted.assignSpeaker(axis(5), 3)->id(), "1");
}

// --- Merging

TEST(SpeakerManager, MergeablePairsAndTheirDestination) {
    // When one of the two is permanent, it stands second in the pair, the place of the speaker
    // that stays. With both permanent, the pair is left out if excluded and otherwise reported as
    // a, b. Speaker c is at distance 1 from the others and belongs to no pair.
    const struct {
        bool aPermanent, bPermanent, exclude;
        std::vector<Pair> pairs;
    } cases[] = {
        {false, false, true, {{"b", "a"}}}, {false, true, true, {{"a", "b"}}},
        {true, false, true, {{"b", "a"}}},  {true, true, true, {}},
        {true, true, false, {{"a", "b"}}},
    };
    for (const auto& c : cases) {
        SpeakerManager manager = defaultManager();
        manager.initializeKnownSpeakers(
            {known("a", axis(0), c.aPermanent), known("b", atDistance(0.2f), c.bPermanent), known("c", axis(8))},
            SpeakerInitializationMode::skip, true);
        EXPECT_EQ(manager.findMergeablePairs(std::nullopt, c.exclude), c.pairs)
            << c.aPermanent << c.bPermanent << c.exclude;
    }
    SpeakerManager both = defaultManager();
    // Identical voices, so permanence is the sole reason left for skipping the pair, and the log
    // has to say so.
    both.initializeKnownSpeakers({known("a", axis(0), true), known("b", axis(0), true)},
                                 SpeakerInitializationMode::skip, true);
    const auto messages = systemLogMessages("SpeakerManager", [&] { both.findMergeablePairs(std::nullopt, true); });
    EXPECT_EQ(messages, Lines{"findMergeablePairs: Skipping a and b as both are permanent"});
    EXPECT_TRUE(defaultManager().findMergeablePairs(std::nullopt, true).empty());
}

TEST(SpeakerManager, MergeablePairsAreStrictlyBelowTheThreshold) {
    SpeakerManager manager = defaultManager();
    const Speaker a = known("a", axis(0));
    const Speaker b = known("b", atDistance(0.3f));
    manager.initializeKnownSpeakers({a, b}, SpeakerInitializationMode::skip, true);
    // Measured with the library's own function, because atDistance(0.3f) is exact just up to
    // rounding and this test needs the very float that is compared.
    const float distance = SpeakerUtilities::cosineDistance(a.currentEmbedding, b.currentEmbedding);
    EXPECT_TRUE(manager.findMergeablePairs(distance, true).empty());
    // Raising the limit by a single float step is enough to let the pair in.
    EXPECT_EQ(manager.findMergeablePairs(std::nextafter(distance, 1.0f), true), (std::vector<Pair>{{"b", "a"}}));
}

TEST(SpeakerManager, MergeSpeakerIsSilent) {
    const auto fresh = [] {
        SpeakerManager manager = defaultManager();
        manager.initializeKnownSpeakers({known("1", axis(0)), known("2", axis(1), true), known("3", axis(2))},
                                        SpeakerInitializationMode::skip, true);
        return manager;
    };
    // Protection concerns the source: permanent speaker 2 may not be merged away, but speaker 1
    // may be merged into it. Merging a speaker with itself or with an unknown id changes nothing.
    const struct {
        const char* source;
        const char* destination;
        bool merged;
    } cases[] = {{"1", "1", false}, {"1", "9", false}, {"9", "1", false},
                 {"2", "1", false}, {"1", "2", true},  {"3", "1", true}};
    for (const auto& c : cases) {
        SpeakerManager manager = fresh();
        // Refusals write no warning either, so a caller has to look at the database to learn
        // whether the merge took place.
        EXPECT_EQ(standardErrorLines([&] { manager.mergeSpeaker(c.source, c.destination, std::nullopt, true); }),
                  Lines{});
        EXPECT_EQ(manager.speakerCount(), c.merged ? 2u : 3u) << c.source << c.destination;
        if (c.merged) {
            EXPECT_FALSE(manager.hasSpeaker(c.source));
            // Each speaker brings one raw embedding, so the destination ends with two. Without a
            // new name it keeps its own.
            EXPECT_EQ(manager.getSpeaker(c.destination)->rawEmbeddings.size(), 2u);
            EXPECT_EQ(manager.getSpeaker(c.destination)->name, c.destination);
        }
    }
    SpeakerManager named = fresh();
    named.mergeSpeaker("3", "1", std::string("Both"), true);
    EXPECT_EQ(named.getSpeaker("1")->name, "Both");
    // Seeding up to "3" set the counter to 4, and merging speaker 3 away does not free its number.
    EXPECT_EQ(named.assignSpeaker(axis(20), 1)->id(), "4");  // the counter stays
    SpeakerManager unguarded = fresh();
    // With the last argument false, even a permanent source is merged and removed.
    unguarded.mergeSpeaker("2", "1", std::nullopt, false);
    EXPECT_FALSE(unguarded.hasSpeaker("2"));
}

// --- Listings

TEST(SpeakerManager, ListingsInPlainStringOrder) {
    SpeakerManager manager = defaultManager();
    manager.initializeKnownSpeakers({known("2", axis(0), true), known("10", axis(1)), known("1", axis(2), true)},
                                    SpeakerInitializationMode::skip, true);
    // Ids are compared as text, not as numbers, so "10" comes before "2".
    EXPECT_EQ(manager.speakerIds(), (std::vector<std::string>{"1", "10", "2"}));
    // known() uses the id as the name, so this equality holds for names and ids alike.
    EXPECT_EQ(manager.getCurrentSpeakerNames(), manager.speakerIds());
    EXPECT_EQ(manager.permanentSpeakerIds(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(manager.getSpeakerList().size(), 3u);
    EXPECT_EQ(manager.getAllSpeakers().size(), 3u);
    EXPECT_TRUE(manager.hasSpeaker("10"));
    EXPECT_FALSE(manager.hasSpeaker("3"));
    EXPECT_FALSE(manager.getSpeaker("3"));

    // A copy goes its own way.
    SpeakerManager copy = manager;
    // Axis 30 is unknown to the copy, so a fourth speaker is added there. The original keeps
    // three, which shows that the two share no storage.
    copy.assignSpeaker(axis(30), 2);
    EXPECT_EQ(copy.speakerCount(), 4u);
    EXPECT_EQ(manager.speakerCount(), 3u);
}

}  // namespace
