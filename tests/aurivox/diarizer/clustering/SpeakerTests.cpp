/*
 * Exercises a stored speaker record: building it, growing and trimming its history of raw
 * embeddings, merging two records, turning one into a compact snapshot and passing it through
 * JSON. The history drives the voice: adding, removing or updating recomputes the main embedding
 * from the stored entries, and an update then blends the new segment in on top. Many cases
 * therefore push entries straight into the public list, which leaves the main embedding and the
 * timestamps as constructed, and then make a single call whose effect can be seen alone.
 * Embeddings are mostly unit vectors along one axis, so that means and blends can be worked out by
 * hand. Boundary values, such as an energy of exactly 0.01 or a history of exactly fifty, pin down
 * which side of a limit is accepted.
 */
#include "aurivox/diarizer/clustering/Speaker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "aurivox/diarizer/clustering/SendableSpeaker.h"
#include "aurivox/diarizer/clustering/detail/NumericSpeakerId.h"
#include "aurivox/diarizer/clustering/Embeddings.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/Uuid.h"

using aurivox::RawEmbedding;
using aurivox::SendableSpeaker;
using aurivox::Speaker;
using aurivox::testing::at;
using aurivox::testing::axis;
using aurivox::testing::energy;
using aurivox::testing::scaled;
using platform::foundation::Date;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonText;
using platform::foundation::Uuid;

namespace {

// Two values whose 32-bit sum of squares is exactly 0.01.
const std::vector<float> energyOneHundredth{0.0599999242f, 0.0800000578f};

// The random id makes each entry distinguishable, so tests can tell which one was dropped or kept
// even when the vectors are equal.
RawEmbedding raw(std::vector<float> embedding, double seconds) {
    return RawEmbedding(Uuid::random(), embedding, at(seconds));
}

// A speaker holding `count` raw embeddings stamped 0, 1, 2, ... seconds.
Speaker withHistory(std::size_t count, double firstStamp = 0) {
    Speaker speaker("s", "S", axis(0));
    // Pushing directly skips the fifty-entry cap and the recalculation, so a list of 55 can be
    // built and the main embedding stays axis 0. The remainder keeps the axis inside the 256
    // components.
    for (std::size_t i = 0; i < count; ++i) speaker.rawEmbeddings.push_back(raw(axis(i % 256), firstStamp + i));
    return speaker;
}

TEST(Speaker, MadeWithoutIdOrNameTakesAUuidForBoth) {
    // An all-zero vector has no direction to scale to unit length; it has to come through
    // unchanged instead of turning into NaN from a division by zero.
    const Speaker speaker(std::nullopt, std::nullopt, {0, 0, 0});
    ASSERT_TRUE(Uuid::parse(speaker.id()));
    EXPECT_EQ(speaker.id(), Uuid::parse(speaker.id())->string());  // upper-case canonical text
    EXPECT_EQ(speaker.name, speaker.id());
    EXPECT_EQ(speaker.currentEmbedding, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(speaker.updateCount, 1);
    EXPECT_TRUE(speaker.rawEmbeddings.empty());
    EXPECT_FALSE(speaker.isPermanent);
    // Both times must be the same instant when neither is given; two separate clock readings could
    // differ slightly.
    EXPECT_EQ(speaker.createdAt, speaker.updatedAt);
}

TEST(Speaker, KeepsGivenValuesAndNormalisesTheEmbedding) {
    // The norm of (3, 4) is 5, so the stored vector becomes (0.6, 0.8).
    const Speaker speaker("7", "Seven", {3, 4}, 2.5f, at(10), at(20), true);
    EXPECT_EQ(speaker.id(), "7");
    EXPECT_EQ(speaker.name, "Seven");
    EXPECT_FLOAT_EQ(speaker.currentEmbedding[0], 0.6f);
    EXPECT_FLOAT_EQ(speaker.currentEmbedding[1], 0.8f);
    EXPECT_EQ(speaker.duration, 2.5f);
    EXPECT_EQ(speaker.createdAt, at(10));
    EXPECT_EQ(speaker.updatedAt, at(20));
    EXPECT_TRUE(speaker.isPermanent);
}

// The energy has to be greater than 0.01 to count. One input is all zeros and the other sits
// exactly on the limit, so accepting equality would fail here.
TEST(Speaker, AQuietRawEmbeddingChangesNothing) {
    for (const auto& quiet : {std::vector<float>(256, 0.0f), energyOneHundredth}) {
        Speaker speaker("1", "A", axis(0), 1, at(0), at(5));
        // Entries are normalised when made; decoding keeps a quiet one as it stands.
        Json entry = RawEmbedding(Uuid::random(), axis(1), at(1)).toJson();
        entry["embedding"] = Json::array();
        for (float value : quiet) entry["embedding"].push_back(value);
        speaker.addRawEmbedding(RawEmbedding::fromJson(entry));
        EXPECT_TRUE(speaker.rawEmbeddings.empty());
        EXPECT_EQ(speaker.updatedAt, at(5));
        EXPECT_EQ(speaker.currentEmbedding, axis(0));
    }
    // Guards the constant itself: if its sum of squares rounded to anything but 0.01f, the loop
    // above would no longer test the boundary.
    ASSERT_EQ(energy(energyOneHundredth), 0.01f);
}

// Each add at or over the cap removes one entry and appends one. So 49 grows to 50, 50 stays at
// 50, and 55 stays at 55 instead of being cut down to the cap.
TEST(Speaker, TheHistoryCapDropsOneFrontEntrySoALongerListNeverShrinks) {
    for (const std::size_t held : {std::size_t(49), std::size_t(50), std::size_t(55)}) {
        Speaker speaker = withHistory(held);
        const Uuid front = speaker.rawEmbeddings.front().segmentId();
        const RawEmbedding added = raw(axis(7), 1000);
        speaker.addRawEmbedding(added);
        if (held < 50) {
            EXPECT_EQ(speaker.rawEmbeddings.size(), held + 1);
            EXPECT_EQ(speaker.rawEmbeddings.front().segmentId(), front);
        } else {
            EXPECT_EQ(speaker.rawEmbeddings.size(), held) << held;
            EXPECT_NE(speaker.rawEmbeddings.front().segmentId(), front) << held;
        }
        EXPECT_EQ(speaker.rawEmbeddings.back().segmentId(), added.segmentId());
    }
}

// The first entry fixes the length and entries of another length are skipped. Axes 0 and 1 average
// to (0.5, 0.5), which normalises to 0.7071 each, while the 192-long entry on axis 2 adds nothing.
// The starting axis 5 is gone because the mean is built from the history alone.
TEST(Speaker, TheMainEmbeddingIsTheMeanOfTheFirstEntrysLength) {
    Speaker speaker("1", "A", axis(5));
    speaker.addRawEmbedding(raw(axis(0), 1));
    speaker.addRawEmbedding(raw(axis(1), 2));
    speaker.addRawEmbedding(raw(axis(2, 192), 3));
    ASSERT_EQ(speaker.currentEmbedding.size(), 256u);
    EXPECT_NEAR(speaker.currentEmbedding[0], 0.70710677f, 1e-6);
    EXPECT_NEAR(speaker.currentEmbedding[1], 0.70710677f, 1e-6);
    EXPECT_EQ(speaker.currentEmbedding[2], 0.0f);

    // With the short one first, only short entries count.
    Speaker shortFirst("2", "B", axis(5));
    shortFirst.addRawEmbedding(raw(axis(2, 192), 1));
    shortFirst.addRawEmbedding(raw(axis(0), 2));
    shortFirst.addRawEmbedding(raw(axis(3, 192), 3));
    ASSERT_EQ(shortFirst.currentEmbedding.size(), 192u);
    EXPECT_NEAR(shortFirst.currentEmbedding[2], 0.70710677f, 1e-6);
    EXPECT_NEAR(shortFirst.currentEmbedding[3], 0.70710677f, 1e-6);
    // Components 2 and 3 already give 0.5 + 0.5 = 1, so unit energy leaves no room for a
    // contribution from the skipped 256-long entry.
    EXPECT_NEAR(energy(shortFirst.currentEmbedding), 1.0f, 1e-6);
}

TEST(Speaker, RemovingEntries) {
    Speaker speaker("1", "A", axis(3), 0, at(0), at(0));
    const RawEmbedding only = raw(axis(0), 1);
    // Pushed directly because adding through the method would move the main embedding to axis 0,
    // and the later check that axis 3 survives would have nothing to show.
    speaker.rawEmbeddings.push_back(only);
    EXPECT_FALSE(speaker.removeRawEmbedding(Uuid::random()));
    EXPECT_EQ(speaker.rawEmbeddings.size(), 1u);

    // The removed entry is handed back to the caller; an unknown id gives an empty result and
    // leaves the list alone.
    const auto removed = speaker.removeRawEmbedding(only.segmentId());
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->segmentId(), only.segmentId());
    EXPECT_TRUE(speaker.rawEmbeddings.empty());
    // An emptied history leaves the main embedding and its time as they were.
    EXPECT_EQ(speaker.currentEmbedding, axis(3));
    EXPECT_EQ(speaker.updatedAt, at(0));

    Speaker two("2", "B", axis(3));
    const RawEmbedding first = raw(axis(0), 1);
    two.addRawEmbedding(first);
    two.addRawEmbedding(raw(axis(1), 2));
    // One entry remains, so the mean is exactly that entry: removal recalculates as long as the
    // history isn't empty.
    two.removeRawEmbedding(first.segmentId());
    EXPECT_EQ(two.currentEmbedding, axis(1));
}

TEST(Speaker, UpdateBlendsTheNewSegmentAfterTheHistorysMean) {
    Speaker speaker("1", "A", axis(0), 3, at(0), at(0));
    speaker.addRawEmbedding(raw(axis(0), 1));
    // Read after the add, so that the later comparison measures the update's own increment and
    // nothing else.
    const std::int64_t count = speaker.updateCount;
    // The segment goes into the history first, scaled to unit length, and so counts twice: once in
    // the mean and once in the blend. The result is about (0.654, 0.757). Blending into the old
    // embedding without the mean would give a vector close to (0.994, 0.110).
    speaker.updateMainEmbedding(2, scaled(axis(1), 5), Uuid::random(), 0.9f);
    // Mean of axes 0 and 1 is (s, s) with s = 1/sqrt 2; blend 0.9 (s, s) + 0.1 (0, 1), normalised.
    const float s = 0.70710677f;
    const float x = 0.9f * s;
    const float y = 0.9f * s + 0.1f;
    const float norm = std::sqrt(x * x + y * y);
    EXPECT_NEAR(speaker.currentEmbedding[0], x / norm, 1e-6);
    EXPECT_NEAR(speaker.currentEmbedding[1], y / norm, 1e-6);
    EXPECT_EQ(speaker.rawEmbeddings.size(), 2u);
    EXPECT_NEAR(energy(speaker.rawEmbeddings.back().embedding()), 1.0f, 1e-6);
    EXPECT_EQ(speaker.duration, 5.0f);
    EXPECT_EQ(speaker.updateCount, count + 1);
    EXPECT_GT(speaker.updatedAt, at(0));
}

// Same strict limit as for adding. A segment on the boundary is refused before anything is
// touched, so its 2 seconds are not added to the duration either.
TEST(Speaker, UpdateWithEnergyOneHundredthDoesNothing) {
    Speaker speaker("1", "A", {1, 0}, 3, at(0), at(0));
    speaker.updateMainEmbedding(2, energyOneHundredth, Uuid::random(), 0.9f);
    EXPECT_TRUE(speaker.rawEmbeddings.empty());
    EXPECT_EQ(speaker.duration, 3.0f);
    EXPECT_EQ(speaker.updateCount, 1);
    EXPECT_EQ(speaker.updatedAt, at(0));
    EXPECT_EQ(speaker.currentEmbedding, (std::vector<float>{1, 0}));
}

// The 192-long segment is stored and its time counted, 3 + 2 = 5, but it can be neither averaged
// with a 256-long first entry nor blended into a 256-long voice.
TEST(Speaker, UpdateWithAnotherLengthCountsButLeavesTheVoice) {
    Speaker speaker("1", "A", axis(0), 3);
    speaker.addRawEmbedding(raw(axis(0), 1));
    speaker.updateMainEmbedding(2, axis(1, 192), Uuid::random(), 0.9f);
    EXPECT_EQ(speaker.rawEmbeddings.size(), 2u);
    EXPECT_EQ(speaker.rawEmbeddings.back().embedding().size(), 192u);
    EXPECT_EQ(speaker.currentEmbedding, axis(0));
    EXPECT_EQ(speaker.duration, 5.0f);
    EXPECT_EQ(speaker.updateCount, 2);

    // With an empty history the new segment becomes the voice, whatever its length.
    Speaker fresh("2", "B", axis(0));
    // The segment becomes the first entry and so sets the length. The recalculated mean equals the
    // segment, and blending it with itself changes nothing.
    fresh.updateMainEmbedding(1, scaled(axis(4, 192), 3), Uuid::random(), 0.9f);
    EXPECT_EQ(fresh.currentEmbedding, axis(4, 192));
}

// Together the lists hold 60 entries, over the cap, so they are sorted by time and the oldest ten
// go: stamps 129 to 100 stay, followed by 29 to 10. Counts and durations add up (3 + 4 and 1 + 2),
// while id, name, creation time and the permanent flag stay the receiver's.
TEST(Speaker, MergingKeepsTheNewestFiftyNewestFirst) {
    Speaker receiver = withHistory(30, 0);  // stamps 0...29
    Speaker other = withHistory(30, 100);   // stamps 100...129
    receiver.updateCount = 3;
    other.updateCount = 4;
    receiver.duration = 1;
    other.duration = 2;
    receiver.isPermanent = true;
    const Date created = receiver.createdAt;
    receiver.mergeWith(other);
    ASSERT_EQ(receiver.rawEmbeddings.size(), 50u);
    EXPECT_EQ(receiver.rawEmbeddings.front().timestamp(), at(129));
    EXPECT_EQ(receiver.rawEmbeddings.back().timestamp(), at(10));
    for (std::size_t i = 1; i < 50; ++i)
        EXPECT_GT(receiver.rawEmbeddings[i - 1].timestamp(), receiver.rawEmbeddings[i].timestamp());
    EXPECT_EQ(receiver.updateCount, 7);
    EXPECT_EQ(receiver.duration, 3.0f);
    EXPECT_EQ(receiver.name, "S");
    EXPECT_EQ(receiver.id(), "s");
    EXPECT_EQ(receiver.createdAt, created);
    EXPECT_TRUE(receiver.isPermanent);

    // The add path drops the front entry, which after this merge is the newest one.
    receiver.addRawEmbedding(raw(axis(9), 500));
    EXPECT_EQ(receiver.rawEmbeddings.size(), 50u);
    EXPECT_EQ(receiver.rawEmbeddings.front().timestamp(), at(128));
}

// 20 + 30 is exactly fifty, so nothing is sorted or dropped and the other's entries simply follow
// the receiver's. Sorting would have put stamp 119 first. Passing a name replaces the receiver's.
TEST(Speaker, MergingWithinTheCapKeepsTheCombinedOrder) {
    Speaker receiver = withHistory(20, 100);
    const Speaker other = withHistory(30, 0);
    receiver.mergeWith(other, std::string("Merged"));
    ASSERT_EQ(receiver.rawEmbeddings.size(), 50u);
    EXPECT_EQ(receiver.rawEmbeddings[0].timestamp(), at(100));
    EXPECT_EQ(receiver.rawEmbeddings[19].timestamp(), at(119));
    EXPECT_EQ(receiver.rawEmbeddings[20].timestamp(), at(0));
    EXPECT_EQ(receiver.rawEmbeddings[49].timestamp(), at(29));
    EXPECT_EQ(receiver.name, "Merged");
}

// The whole text must be an optional single sign followed by digits, and fit in 64 bits. Numeric
// ids may be negative; only the hashed ones are held to zero or more.
TEST(SendableSpeaker, IdsAreNumericElseAStableNonNegativeHash) {
    const struct {
        const char* id;
        std::int64_t expected;
    } numeric[] = {{"12", 12},
                   {"+12", 12},
                   {"007", 7},
                   {"-3", -3},
                   {"0", 0},
                   {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
                   {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()}};
    for (const auto& c : numeric) EXPECT_EQ(Speaker(std::string(c.id), "n", axis(0)).toSendable().id(), c.expected);

    // Rejected for different reasons: no digits, trailing or leading characters, two signs, and a
    // value one above the 64-bit maximum, which must fall back to the hash and not wrap or clamp.
    for (const char* id : {"Me", "12a", "+", "-", "", " 4", "1.5", "+-3", "9223372036854775808"}) {
        const std::int64_t hashed = Speaker(std::string(id), "n", axis(0)).toSendable().id();
        EXPECT_GE(hashed, 0) << id;
        // A different name and an empty embedding still give the same number, so the hash depends
        // on the id text alone.
        EXPECT_EQ(Speaker(std::string(id), "other", {}).toSendable().id(), hashed) << id;
        EXPECT_FALSE(aurivox::detail::numericSpeakerId(id)) << id;
    }
}

TEST(SendableSpeaker, CopiesTheRecordAndLabelsAnEmptyName) {
    // The empty name makes the snapshot build its label from the numeric id; a name that isn't
    // empty is used as it stands.
    const Speaker speaker("12", "", {0, 2}, 4.5f, at(1), at(2));
    const SendableSpeaker snapshot(speaker);
    EXPECT_EQ(snapshot.label(), "Speaker #12");
    EXPECT_EQ(snapshot.mainEmbedding(), (std::vector<float>{0, 1}));
    EXPECT_EQ(snapshot.duration(), 4.5f);
    EXPECT_EQ(snapshot.createdAt(), at(1));
    EXPECT_EQ(snapshot.updatedAt(), at(2));
    EXPECT_EQ(SendableSpeaker(12, "Ann", 0, {}, at(0), at(0)).label(), "Ann");
}

TEST(Speaker, EqualityAndHashFollowTheIdAlone) {
    const Speaker a("5", "A", axis(0));
    const Speaker b("5", "B", axis(1));
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Speaker>()(a), std::hash<Speaker>()(b));
    EXPECT_FALSE(a == Speaker("6", "A", axis(0)));

    // Snapshots compare id and name.
    EXPECT_FALSE(a.toSendable() == b.toSendable());
    // These two snapshots are unequal because their names differ, yet they hash alike. That is
    // allowed: equal objects must share a hash, but unequal ones may collide.
    EXPECT_EQ(std::hash<SendableSpeaker>()(a.toSendable()), std::hash<SendableSpeaker>()(b.toSendable()));
    EXPECT_EQ(a.toSendable(), Speaker("5", "A", axis(3)).toSendable());
}

// Must list each key the speaker writes. The round trip expects nine keys in the JSON and removes
// these one at a time, so a new field needs both the list and the count changed.
const char* const speakerKeys[] = {"id",        "name",        "currentEmbedding", "duration",   "createdAt",
                                   "updatedAt", "updateCount", "rawEmbeddings",    "isPermanent"};

TEST(Speaker, RoundTripsThroughJsonAndNeedsEveryKey) {
    Speaker speaker("Me", "Me", {0.6f, 0.8f}, 12.5f, at(100.25), at(200.5), true);
    speaker.updateCount = 9;
    speaker.rawEmbeddings.push_back(raw({0.6f, 0.8f}, 150));
    // Goes through text and back, so number formatting and parsing are covered as well as the
    // structure.
    const Json json = JsonText::parse(JsonText::write(speaker.toJson()));
    EXPECT_EQ(json.size(), 9u);
    EXPECT_EQ(json["createdAt"], 100.25);
    EXPECT_EQ(json["rawEmbeddings"][0]["segmentId"], speaker.rawEmbeddings[0].segmentId().string());
    EXPECT_EQ(json["rawEmbeddings"][0]["timestamp"], 150.0);

    const Speaker decoded = Speaker::fromJson(json);
    EXPECT_EQ(decoded.id(), "Me");
    EXPECT_EQ(decoded.name, "Me");
    // Compared with the stored vector, not the literals, because normalising may have changed the
    // last bits.
    EXPECT_EQ(decoded.currentEmbedding, speaker.currentEmbedding);
    EXPECT_EQ(decoded.duration, 12.5f);
    EXPECT_EQ(decoded.createdAt, at(100.25));
    EXPECT_EQ(decoded.updatedAt, at(200.5));
    EXPECT_EQ(decoded.updateCount, 9);
    EXPECT_TRUE(decoded.isPermanent);
    ASSERT_EQ(decoded.rawEmbeddings.size(), 1u);
    EXPECT_EQ(decoded.rawEmbeddings[0].segmentId(), speaker.rawEmbeddings[0].segmentId());
    EXPECT_EQ(decoded.rawEmbeddings[0].embedding(), speaker.rawEmbeddings[0].embedding());
    EXPECT_EQ(decoded.rawEmbeddings[0].timestamp(), at(150));

    for (const char* key : speakerKeys) {
        // A fresh copy for each key, so exactly one is missing at a time and the exception can be
        // traced to it.
        Json missing = json;
        missing.erase(key);
        EXPECT_THROW(Speaker::fromJson(missing), JsonError) << key;
    }
    for (const char* key : {"segmentId", "embedding", "timestamp"}) {
        Json missing = json;
        missing["rawEmbeddings"][0].erase(key);
        EXPECT_THROW(Speaker::fromJson(missing), JsonError) << key;
        EXPECT_THROW(RawEmbedding::fromJson(missing["rawEmbeddings"][0]), JsonError) << key;
    }
    Json wrongType = json;
    // The text "true" must not be converted to a boolean.
    wrongType["isPermanent"] = "true";
    EXPECT_THROW(Speaker::fromJson(wrongType), JsonError);
    Json badUuid = json;
    badUuid["rawEmbeddings"][0]["segmentId"] = "not-a-uuid";
    EXPECT_THROW(Speaker::fromJson(badUuid), JsonError);
}

TEST(Speaker, DecodingStoresEmbeddingsUnnormalisedUntilTheNextRecalculation) {
    Json json = Speaker("1", "A", axis(0)).toJson();
    json["currentEmbedding"] = Json::array({3.0, 4.0});
    json["rawEmbeddings"] = Json::array({RawEmbedding(Uuid::random(), {1, 0}, at(0)).toJson()});
    // Written over the JSON because the constructor would have scaled (2, 0) to unit length before
    // it could be encoded.
    json["rawEmbeddings"][0]["embedding"] = Json::array({2.0, 0.0});
    Speaker decoded = Speaker::fromJson(json);
    EXPECT_EQ(decoded.currentEmbedding, (std::vector<float>{3, 4}));
    EXPECT_EQ(decoded.rawEmbeddings[0].embedding(), (std::vector<float>{2, 0}));
    // The new voice comes from the one history entry, (2, 0) scaled to (1, 0); the decoded (3, 4)
    // plays no part.
    decoded.recalculateMainEmbedding();
    EXPECT_EQ(decoded.currentEmbedding, (std::vector<float>{1, 0}));
}

}  // namespace
