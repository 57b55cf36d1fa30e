/*
 * Runs a speaker database through the operations that follow its filling: moving raw embeddings
 * between speakers, statistics, upserts, permanence and removal. The tests mostly build a small
 * manager from hand-made records, run one operation inside a capture of standard error, and then
 * compare both the captured text and speaker copies read back by id. Warnings are read as full
 * standard-error lines, while notices of success are read from the system log's echo. The counter
 * behind new ids is observed indirectly, by assigning an unknown voice and looking at the id it
 * receives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aurivox/diarizer/clustering/SpeakerManager.h"
#include "aurivox/diarizer/clustering/Embeddings.h"
#include "aurivox/diarizer/clustering/LogLines.h"
#include "platform/foundation/Date.h"

using aurivox::RawEmbedding;
using aurivox::Speaker;
using aurivox::SpeakerInitializationMode;
using aurivox::SpeakerManager;
using aurivox::testing::at;
using aurivox::testing::axis;
using aurivox::testing::energy;
using aurivox::testing::scaled;
using aurivox::testing::standardErrorLines;
using aurivox::testing::systemLogMessages;
using platform::foundation::Date;
using platform::foundation::Uuid;

namespace {

using Lines = std::vector<std::string>;

// Fixes the category, so an expectation gives just level and text. The result has the form that
// standardErrorLines returns once the time stamp is cut off.
std::string speakerMaintenanceManagerLine(const char* level, const std::string& message) {
    return aurivox::testing::logLine(level, "SpeakerManager", message);
}

// The 1.0 is the shortest speech that may create a speaker. Assignments in these tests pass
// exactly 1, which is just enough, so raising this value would make them return no speaker.
SpeakerManager emptyManager() { return SpeakerManager(0.84f, 0.56f, 1.0f, 2.0f); }

// Random segment ids keep the entries distinguishable, which the reassignment tests rely on to
// follow one entry. The index wraps at 256 because axis() writes to that element without a bounds
// check; entry 256 would reuse axis 0.
std::vector<RawEmbedding> history(std::size_t count) {
    std::vector<RawEmbedding> list;
    for (std::size_t i = 0; i < count; ++i) list.emplace_back(Uuid::random(), axis(i % 256), at(i));
    return list;
}

// Name equals id and each record has the same voice, axis 0, so an embedding along another axis is
// at distance 1 from them all and counts as unknown.
Speaker record(const std::string& id, std::size_t rawCount, std::int64_t updateCount, float duration,
               bool permanent = false, Date updatedAt = at(0)) {
    Speaker speaker(id, id, axis(0), duration, at(0), updatedAt, permanent);
    // The list and the count are set separately, so a record may claim 40 updates while holding
    // two raw embeddings, as the statistics test needs.
    speaker.rawEmbeddings = history(rawCount);
    speaker.updateCount = updateCount;
    return speaker;
}

// Ids in the list must differ, since skip mode drops a repeated one. Seeding also sets the id
// counter to the highest numeric id plus one: a list holding "2" makes the next new speaker "3".
SpeakerManager holding(const std::vector<Speaker>& speakers) {
    SpeakerManager manager = emptyManager();
    manager.initializeKnownSpeakers(speakers, SpeakerInitializationMode::skip, true);
    return manager;
}

// --- Reassignment and statistics

TEST(SpeakerManager, ReassignmentMovesOneRawEmbeddingToTheEnd) {
    // Speaker 2 starts with 50 raw embeddings, so the one moved in has to become the 51st for the
    // test to show that nothing is trimmed.
    SpeakerManager manager = holding({record("1", 2, 1, 5), record("2", 50, 1, 5)});
    // Taken before the move as a separate copy, it preserves the old voice, times and counts for
    // the comparisons below.
    const Speaker source = *manager.getSpeaker("1");
    const Uuid segment = source.rawEmbeddings[0].segmentId();
    const auto messages =
        systemLogMessages("SpeakerManager", [&] { EXPECT_TRUE(manager.reassignSegment(segment, "1", "2")); });
    EXPECT_EQ(messages, Lines{"Reassigned segment " + segment.string() + " from 1 to 2"});
    const Speaker from = *manager.getSpeaker("1");
    const Speaker to = *manager.getSpeaker("2");
    EXPECT_EQ(from.rawEmbeddings.size(), 1u);
    ASSERT_EQ(to.rawEmbeddings.size(), 51u);  // no cap on this path
    EXPECT_EQ(to.rawEmbeddings.back().segmentId(), segment);
    // Only the two lists changed.
    EXPECT_EQ(from.currentEmbedding, source.currentEmbedding);
    EXPECT_EQ(from.updatedAt, source.updatedAt);
    EXPECT_EQ(from.updateCount, source.updateCount);
    EXPECT_EQ(to.duration, 5.0f);
}

TEST(SpeakerManager, ReassignmentRefusals) {
    // One manager serves all the cases, because a refused move must leave it untouched; the checks
    // at the end of the loop confirm that before the next case starts.
    SpeakerManager manager = holding({record("1", 1, 1, 5), record("2", 1, 1, 5)});
    const Uuid held = manager.getSpeaker("1")->rawEmbeddings[0].segmentId();
    const Uuid foreign = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    const struct {
        Uuid segment;
        const char* from;
        const char* to;
        // The complete standard-error output expected; an empty list means the refusal is silent.
        Lines lines;
    } cases[] = {
        {foreign,
         "1",
         "2",
         {speakerMaintenanceManagerLine("WARN", "Segment E621E1F8-C36C-495A-93FC-0C247A3E6E5F not found in speaker 1")}},
        {held, "1", "9", {speakerMaintenanceManagerLine("WARN", "One or both speakers not found: from=1, to=9")}},
        {held, "9", "1", {speakerMaintenanceManagerLine("WARN", "One or both speakers not found: from=9, to=1")}},
        {held, "1", "1", {}},  // within one speaker nothing moves
    };
    for (const auto& c : cases) {
        // Starts as true so that the false checked below has to come from the call.
        bool moved = true;
        EXPECT_EQ(standardErrorLines([&] { moved = manager.reassignSegment(c.segment, c.from, c.to); }), c.lines);
        EXPECT_FALSE(moved);
        // Stops the test here if the list is empty, since the next line reads its first element.
        ASSERT_EQ(manager.getSpeaker("1")->rawEmbeddings.size(), 1u);
        EXPECT_EQ(manager.getSpeaker("1")->rawEmbeddings[0].segmentId(), held);
        EXPECT_EQ(manager.getSpeaker("2")->rawEmbeddings.size(), 1u);
    }
}

// The voice is not recomputed when the raw list becomes empty. Speaker 1 ends with no entries and
// speaker 2 with two, so one speaker of the two counts as having history.
TEST(SpeakerManager, MovingTheOnlyEntryKeepsTheVoiceButNotTheHistoryCount) {
    SpeakerManager manager = holding({record("1", 1, 1, 5), record("2", 1, 1, 5)});
    const Speaker before = *manager.getSpeaker("1");
    ASSERT_TRUE(manager.reassignSegment(before.rawEmbeddings[0].segmentId(), "1", "2"));
    EXPECT_TRUE(manager.getSpeaker("1")->rawEmbeddings.empty());
    EXPECT_EQ(manager.getSpeaker("1")->currentEmbedding, before.currentEmbedding);
    EXPECT_EQ(manager.getGlobalSpeakerStats().speakersWithHistory, 1);
}

TEST(SpeakerManager, GlobalStatistics) {
    // The expected confidence is the mean of updateCount / 10. For counts 1, 1 and 40 that is (0.1
    // + 0.1 + 4.0) / 3 = 1.40, which the log line shows as it is, while the returned figure is
    // held to 1.0. A single count of 5 gives 0.50 in both places.
    const struct {
        std::vector<Speaker> speakers;
        std::int64_t total;
        float duration;
        float confidence;
        std::int64_t withHistory;
        const char* line;
    } cases[] = {
        {{record("1", 1, 1, 10), record("2", 0, 1, 20), record("3", 2, 40, 30.5f)},
         3,
         60.5f,
         1.0f,
         2,
         "Global stats - Speakers: 3, Duration: 60.5s, Avg confidence: 1.40, With history: 2"},
        {{record("1", 1, 5, 2)},
         1,
         2,
         0.5f,
         1,
         "Global stats - Speakers: 1, Duration: 2.0s, Avg confidence: 0.50, With history: 1"},
    };
    for (const auto& c : cases) {
        const SpeakerManager manager = holding(c.speakers);
        SpeakerManager::GlobalSpeakerStats stats{};
        const auto messages = systemLogMessages("SpeakerManager", [&] { stats = manager.getGlobalSpeakerStats(); });
        EXPECT_EQ(stats.totalSpeakers, c.total);
        EXPECT_FLOAT_EQ(stats.totalDuration, c.duration);
        EXPECT_FLOAT_EQ(stats.averageConfidence, c.confidence);
        EXPECT_EQ(stats.speakersWithHistory, c.withHistory);
        EXPECT_EQ(messages, Lines{c.line});
    }
    const SpeakerManager empty = emptyManager();
    // Filled with ones beforehand, so the zeros below prove that the call wrote all four figures.
    // An empty database also logs nothing.
    SpeakerManager::GlobalSpeakerStats stats{1, 1, 1, 1};
    const auto messages = systemLogMessages("SpeakerManager", [&] { stats = empty.getGlobalSpeakerStats(); });
    EXPECT_EQ(stats.totalSpeakers, 0);
    EXPECT_EQ(stats.totalDuration, 0.0f);
    EXPECT_EQ(stats.averageConfidence, 0.0f);
    EXPECT_EQ(stats.speakersWithHistory, 0);
    EXPECT_EQ(messages, Lines{});
}

// --- Upsert and permanence

TEST(SpeakerManager, UpsertInsertsWithNormalisedEmbeddingAndRaisesTheCounter) {
    SpeakerManager manager = holding({record("2", 0, 1, 1)});  // next id 3
    const auto messages = systemLogMessages("SpeakerManager", [&] {
        // After the raw embeddings come the update count, the creation time, the update time and
        // the permanence flag. The voice has length 4 here and is stored as the unit vector, and
        // the missing name falls back to the id.
        manager.upsertSpeaker("7", std::nullopt, scaled(axis(1), 4), 3, history(2), 6, std::nullopt, std::nullopt,
                              false);
    });
    EXPECT_EQ(messages, Lines{"Inserted new speaker: 7"});
    const Speaker inserted = *manager.getSpeaker("7");
    EXPECT_EQ(inserted.name, "7");
    EXPECT_EQ(inserted.currentEmbedding, axis(1));
    EXPECT_EQ(inserted.rawEmbeddings.size(), 2u);
    EXPECT_EQ(inserted.updateCount, 6);
    EXPECT_EQ(inserted.duration, 3.0f);
    // Seeding left the counter at 3 and inserting "7" raised it to 8. The assigned axis must be
    // one not used before, or the call would match a stored voice and create nothing.
    EXPECT_EQ(manager.assignSpeaker(axis(9), 1)->id(), "8");

    manager.upsertSpeaker("abc", std::string("Word"), axis(2), 1, {}, 1, at(5), at(6), false);
    EXPECT_EQ(manager.getSpeaker("abc")->createdAt, at(5));
    EXPECT_EQ(manager.getSpeaker("abc")->updatedAt, at(6));
    // "abc" is not a number, so it does not touch the counter, which has moved from 8 to 9 through
    // the assignment above.
    EXPECT_EQ(manager.assignSpeaker(axis(10), 1)->id(), "9");

    // A lower number leaves the counter alone.
    manager.upsertSpeaker("4", std::nullopt, axis(3), 1, {}, 1, std::nullopt, std::nullopt, false);
    EXPECT_EQ(manager.assignSpeaker(axis(11), 1)->id(), "10");
}

TEST(SpeakerManager, UpsertUpdatesInPlaceAndNeverClearsPermanence) {
    SpeakerManager manager = holding({record("5", 1, 1, 10, true)});
    const Date created = manager.getSpeaker("5")->createdAt;
    const auto messages = systemLogMessages("SpeakerManager", [&] {
        // Update differs from insertion: the voice is stored without normalising, the passed
        // creation time is ignored, a missing name keeps the old one, and false does not clear the
        // permanent flag.
        manager.upsertSpeaker("5", std::nullopt, {3, 4}, 2, history(3), 9, at(100), at(200), false);
    });
    EXPECT_EQ(messages, Lines{"Updated existing speaker: 5"});
    const Speaker updated = *manager.getSpeaker("5");
    EXPECT_TRUE(updated.isPermanent);
    EXPECT_EQ(updated.createdAt, created);
    EXPECT_EQ(updated.updatedAt, at(200));
    EXPECT_EQ(updated.duration, 2.0f);                                // replaced, not added
    EXPECT_EQ(updated.currentEmbedding, (std::vector<float>{3, 4}));  // as passed
    EXPECT_EQ(updated.rawEmbeddings.size(), 3u);
    EXPECT_EQ(updated.updateCount, 9);
    EXPECT_EQ(updated.name, "5");

    // With no update time given, the record receives a stamp later than at(200), and a name that
    // is given replaces the old one.
    manager.upsertSpeaker("5", std::string("Five"), axis(0), 2, {}, 1, std::nullopt, std::nullopt, false);
    EXPECT_EQ(manager.getSpeaker("5")->name, "Five");
    EXPECT_GT(manager.getSpeaker("5")->updatedAt, at(200));

    // The opposite direction does take effect: an upsert carrying the flag turns a plain speaker
    // into a permanent one.
    SpeakerManager plain = holding({record("6", 0, 1, 1)});
    Speaker permanent = record("6", 0, 1, 1, true);
    plain.upsertSpeaker(permanent);
    EXPECT_TRUE(plain.getSpeaker("6")->isPermanent);
}

TEST(SpeakerManager, PermanenceFlags) {
    SpeakerManager manager = holding({record("1", 0, 1, 1), record("2", 0, 1, 1, true)});
    // An unknown id yields a warning and creates no record, as the listing after both calls shows.
    EXPECT_EQ(standardErrorLines([&] { manager.makeSpeakerPermanent("9"); }),
              Lines{speakerMaintenanceManagerLine("WARN", "Failed to mark speaker 9 as permanent (speaker not found).")});
    EXPECT_EQ(standardErrorLines([&] { manager.revokePermanence("9"); }),
              Lines{speakerMaintenanceManagerLine("WARN", "Failed to revoke permanence from speaker 9 (speaker not found).")});
    EXPECT_EQ(manager.permanentSpeakerIds(), (std::vector<std::string>{"2"}));

    const auto messages = systemLogMessages("SpeakerManager", [&] {
        manager.makeSpeakerPermanent("1");
        manager.revokePermanence("2");
    });
    EXPECT_EQ(messages, (Lines{"Marking speaker 1 as permanent.", "Revoking permanence from speaker 2."}));
    EXPECT_EQ(manager.permanentSpeakerIds(), (std::vector<std::string>{"1"}));

    // Marks a second speaker first, so the reset has two flags to clear.
    manager.makeSpeakerPermanent("2");
    manager.resetPermanentFlags();
    EXPECT_TRUE(manager.permanentSpeakerIds().empty());
    SpeakerManager empty = emptyManager();
    empty.resetPermanentFlags();
    EXPECT_EQ(empty.speakerCount(), 0u);
}

// --- Removal

TEST(SpeakerManager, RemovingOneSpeaker) {
    const struct {
        const char* id;
        bool keepIfPermanent;
        Lines lines;
        bool removed;
    } cases[] = {
        {"2", true, {speakerMaintenanceManagerLine("WARN", "Failed to remove speaker: 2 (Speaker is permanent)")}, false},
        {"2", false, {}, true},
        {"1", true, {}, true},
        {"9", true, {speakerMaintenanceManagerLine("WARN", "Failed to remove speaker: 9 (Speaker not found)")}, false},
    };
    for (const auto& c : cases) {
        // Built anew for each case, because a successful removal would change the starting point
        // of the next.
        SpeakerManager manager = holding({record("1", 0, 1, 1), record("2", 0, 1, 1, true)});
        EXPECT_EQ(standardErrorLines([&] { manager.removeSpeaker(c.id, c.keepIfPermanent); }), c.lines);
        EXPECT_EQ(manager.speakerCount(), c.removed ? 1u : 2u) << c.id << c.keepIfPermanent;
    }
    SpeakerManager manager = holding({record("1", 0, 1, 1)});
    // Success is reported in the system log, which is why the table above expects no
    // standard-error lines for it.
    const auto messages = systemLogMessages("SpeakerManager", [&] { manager.removeSpeaker("1", true); });
    EXPECT_EQ(messages, Lines{"Removing speaker: 1"});
    // Removal never hands an id out again.
    EXPECT_EQ(manager.assignSpeaker(axis(9), 1)->id(), "2");
}

TEST(SpeakerManager, RemovingInactiveSpeakersKeepsOnesAtTheCutOff) {
    // Update times 99, 100 and 101 surround the cut-off of 100, and the comparison is strict: 99
    // goes, 100 stays. The permanent record is by far the oldest, so protection alone can save it.
    const auto fresh = [] {
        return holding({record("old", 0, 1, 1, false, at(99)), record("edge", 0, 1, 1, false, at(100)),
                        record("new", 0, 1, 1, false, at(101)), record("kept", 0, 1, 1, true, at(1))});
    };
    SpeakerManager manager = fresh();
    const auto messages = systemLogMessages("SpeakerManager", [&] { manager.removeSpeakersInactive(at(100), true); });
    EXPECT_EQ(messages, Lines{"Removing speaker old due to inactivity"});
    EXPECT_EQ(manager.speakerIds(), (std::vector<std::string>{"edge", "kept", "new"}));

    SpeakerManager unprotected = fresh();
    unprotected.removeSpeakersInactive(at(100), false);
    EXPECT_EQ(unprotected.speakerIds(), (std::vector<std::string>{"edge", "new"}));

    // By age: everything last updated more than an hour ago (all these stamps lie in 2001).
    SpeakerManager byAge = fresh();
    // An upsert goes by id, so sharing axis 0 with the others does not merge this record into
    // them. Without a given time it is stamped as current and survives the age limit.
    byAge.upsertSpeaker("now", std::nullopt, axis(0), 1, {}, 1, std::nullopt, std::nullopt, false);
    byAge.removeSpeakersInactive(3600.0, true);
    EXPECT_EQ(byAge.speakerIds(), (std::vector<std::string>{"kept", "now"}));
}

TEST(SpeakerManager, RemovingByPredicate) {
    SpeakerManager manager = holding({record("1", 0, 1, 1), record("2", 0, 1, 1, true), record("3", 0, 1, 1)});
    std::vector<std::string> asked;
    const auto messages = systemLogMessages("SpeakerManager", [&] {
        // The predicate accepts everyone, so speaker 2 survives through its permanence alone,
        // which is protected by default.
        manager.removeSpeakers([&](const Speaker& speaker) {
            asked.push_back(speaker.id());
            return true;
        });
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"1", "2", "3"}));  // permanent ones are asked too
    EXPECT_EQ(manager.speakerIds(), (std::vector<std::string>{"2"}));
    EXPECT_EQ(messages, (Lines{"Removing speaker 1 based on predicate", "Removing speaker 3 based on predicate"}));

    // Passing false lifts that protection, and the remaining permanent speaker goes too.
    manager.removeSpeakers([](const Speaker&) { return true; }, false);
    EXPECT_EQ(manager.speakerCount(), 0u);
}

}  // namespace
