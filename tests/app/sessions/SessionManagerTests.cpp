/*
 * Tests SessionManager through the life of a session (start, noted activity, end, completion,
 * restore from disk) and then the runs it builds from recordings of other devices. Time, ticks and
 * the owner's thread are under the test's control, so nothing advances until it moves now, fires
 * timers or drains owner. Ending a session only posts its completion: a drain runs the callback,
 * whose Done is called at once or held back, and a further posted step clears the record. Managers
 * made within one test share folder, defaults, timers and owner, which is how a relaunch is
 * imitated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/sessions/SessionManager.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/Iso8601.h"
#include "support/ManualTimerSource.h"
#include "support/ScriptedExecutor.h"
#include "support/TempDir.h"

using namespace mirelo;
using namespace std::chrono_literals;
using platform::foundation::Calendar;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::FixedEnvironment;
using platform::foundation::Iso8601;
using platform::foundation::Json;
using platform::foundation::UserDefaults;
using platform::foundation::Uuid;
using EndReason = ActiveSession::EndReason;
using Lines = std::vector<std::string>;

namespace {

// The text must be a valid ISO 8601 moment, since the parsed optional is dereferenced without a
// check.
Date at(const char* text) { return *Iso8601::parse(text); }

// "HH:mm" of a moment in UTC.
std::string hourMinute(Date date) {
    const auto parts = Calendar("UTC").components(date);
    // "HH:mm" takes five characters and the terminating zero.
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", parts.hour, parts.minute);
    return text;
}

// The manager on a scripted owner's thread, with hand-fired ticks, a settable clock, a
// session folder and a real user-defaults file in a temporary configuration folder.
class SessionManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager = make(); }

    // Builds a manager over the fixture's shared state. The callbacks capture this and read
    // profiles, now and live when they are called, so a test can change these after construction.
    // A second call gives a manager that shares nothing with the first but the fixture's state, so
    // what it knows of earlier sessions comes from the files.
    std::unique_ptr<SessionManager> make() {
        auto made = std::make_unique<SessionManager>(
            dir / "support", [this] { return profiles; },
            SessionManager::Services{.executor = owner.executor(),
                                     .timers = timers,
                                     .defaults = defaults,
                                     .log = [this](std::string line) { logged.push_back(std::move(line)); },
                                     .clock = [this] { return now; },
                                     .calendar = [] { return Calendar("UTC"); },
                                     .liveRecording = [this] { return live; }});
        // Records the completion before any Done is called. With finishCompletionsAtOnce off, the
        // Done stays in pendingDone and the test can look at the state between the callback and
        // the end of the completion.
        made->setOnComplete([this](ActiveSession session, SessionProfile profile, SessionManager::Done done) {
            completions.emplace_back(std::move(session), std::move(profile));
            pendingDone.push_back(std::move(done));
            if (finishCompletionsAtOnce) finishCompletions();
        });
        return made;
    }

    void finishCompletions() {
        // The list is taken out before the first call, so a completion that arrives meanwhile is
        // added to an empty pendingDone and not to the vector being walked.
        auto waiting = std::move(pendingDone);
        pendingDone.clear();
        for (auto& done : waiting) done();
    }

    // The clock has to move before the tick, because the manager compares now with the last
    // activity when the tick reaches it. The drain then runs what the tick posted, including tasks
    // that are posted during the drain itself, so a session that ends here is also completed
    // unless its Done is held back.
    void tickAt(const char* time) {
        now = at(time);
        timers.tick();
        owner.drain();
    }

    // Reads through a new SessionStore, so it shows what is on disk and not what the manager holds
    // in memory.
    std::optional<ActiveSession> stored() const { return SessionStore(dir / "support").load(); }
    bool storedFileExists() const { return std::filesystem::exists(dir / "support" / "session.json"); }

    // The order of the members matters: defaults is built from dir, and manager stands last so
    // that it is destroyed first, while the timers, defaults and executor it was given still
    // exist.
    mirelo::testing::TempDir dir;
    UserDefaults defaults{UserDefaults::defaultLocation(FixedEnvironment{{"XDG_CONFIG_HOME", (dir / "config").string()}})};
    mirelo::testing::ScriptedExecutor owner;
    mirelo::testing::ManualTimerSource timers;
    Date now = at("2025-03-04T09:30:00Z");
    // The first profile has a destination and an idle time-out of 3600 s. The second has no
    // destination, a time-out of 60 s and a hard stop at 10:00, half an hour after the initial
    // clock.
    std::vector<SessionProfile> profiles{
        {"standup", "Standup", "Clients/Acme/", 3600, std::nullopt, std::nullopt},
        {"review", "Review", std::nullopt, 60, "10:00", std::nullopt},
    };
    Lines logged;
    std::vector<std::pair<ActiveSession, SessionProfile>> completions;
    std::vector<SessionManager::Done> pendingDone;
    bool finishCompletionsAtOnce = true;
    std::optional<Uuid> live;  // the recording in progress, as the owner tells it
    std::unique_ptr<SessionManager> manager;
};

TEST_F(SessionManagerTest, StartsAndSavesARunningSession) {
    std::size_t changes = 0;
    manager->addObserver([&] { ++changes; });
    // The spaces and the newline around the label are trimmed before it is stored, so the record,
    // the file and the log line agree on "Planning".
    ASSERT_TRUE(manager->start("standup", "  Planning \n"));
    // Start and save together notify the observers once.
    EXPECT_EQ(changes, 1u);
    const ActiveSession expected("standup", now, "Planning");
    EXPECT_EQ(manager->active(), expected);
    EXPECT_EQ(manager->profile(), profiles[0]);
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(manager->destinationOverride(), "Clients/Acme/");
    EXPECT_EQ(timers.live(), 1u);
    EXPECT_EQ(timers.interval(), 60s);
    EXPECT_EQ(logged, (Lines{"session: started 'standup' \u2014 Planning"}));
}

TEST_F(SessionManagerTest, AnUnknownProfileLeavesTheRunningSessionAlone) {
    ASSERT_TRUE(manager->start("standup"));
    const auto running = manager->active();
    // The failed start must not end the running session first, or a wrong id would cost the user
    // that session. The drain below shows that no completion was posted either.
    EXPECT_FALSE(manager->start("nope", "Label"));
    EXPECT_EQ(manager->active(), running);
    EXPECT_EQ(logged.back(), "session: no profile 'nope' in routing.json");
    owner.drain();
    EXPECT_TRUE(completions.empty());
}

TEST_F(SessionManagerTest, ALabelOfSpacesIsNoLabel) {
    ASSERT_TRUE(manager->start("standup", " \t\n "));
    // Trimming leaves nothing, and the label is then absent rather than empty. The log line has no
    // dash for the same reason.
    EXPECT_FALSE(manager->active()->label);
    EXPECT_EQ(logged, (Lines{"session: started 'standup'"}));
}

TEST_F(SessionManagerTest, NotedRecordingsAreListedOnce) {
    const Uuid first = Uuid::random(), second = Uuid::random();
    manager->start("standup");
    now = now.adding(10);
    manager->noteActivity(first);
    now = now.adding(10);
    // The same id a second time moves lastActivityAt but adds no second entry to the list.
    manager->noteActivity(first);
    EXPECT_EQ(manager->active()->lastActivityAt, now);
    now = now.adding(10);
    manager->noteActivity(second);
    now = now.adding(10);
    // Activity without an id still puts off the idle end, though it lists nothing.
    manager->noteActivity();
    EXPECT_EQ(manager->active()->recordingIDs, (std::vector<Uuid>{first, second}));
    EXPECT_EQ(manager->active()->lastActivityAt, now);
    EXPECT_EQ(stored(), manager->active());
}

// A recording is filed in the folder of the session that counted it however it stops: with the
// session still running, after an end by hand or by idleness, after a newer session replaced
// it, after its completion, and after a relaunch restored the ended session.
TEST_F(SessionManagerTest, ARecordingKeepsTheDestinationOfTheSessionThatCountedIt) {
    profiles.push_back({"retro", "Retro", "Retros/", 3600, std::nullopt, std::nullopt});
    struct Case {
        const char* name;
        std::function<void()> stop;  // what happens between the recording's start and its filing
        std::optional<std::string> running;  // the running session's destination then
        bool completed = false;              // the counting session is gone from memory and file
    };
    // Each stop runs between noting the recording and asking for its destination. For the idle
    // case the last activity is at 09:30, so the 3600 s are over at 10:30 and the tick at 10:31
    // ends the session.
    const std::vector<Case> cases{
        {"still running", [] {}, "Clients/Acme/"},
        {"ended by hand", [&] { manager->end(EndReason::explicit_); }, std::nullopt},
        {"ended by idleness", [&] { tickAt("2025-03-04T10:31:00Z"); }, std::nullopt},
        {"replaced", [&] { manager->start("retro"); }, "Retros/"},
        {"completed", [&] { manager->end(EndReason::explicit_); }, std::nullopt, true},
        {"restored ended", [&] {
             // The first manager is replaced before the owner is drained, so its posted completion
             // never runs and the ended record stays in the file. The second manager can learn of
             // the recording from that record alone.
             finishCompletionsAtOnce = false;
             manager->end(EndReason::explicit_);
             manager = make();
             manager->restore();  // it completes at this launch
             owner.drain();
             // This only posts the last step of the completion; the drain after stop() in the loop
             // below carries it out.
             finishCompletions();
         }, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The next manager must not find the record of the previous case.
        std::filesystem::remove_all(dir / "support");
        finishCompletionsAtOnce = true;
        now = at("2025-03-04T09:30:00Z");
        manager = make();
        const Uuid recording = Uuid::random();
        ASSERT_TRUE(manager->start("standup"));
        manager->noteActivity(recording);
        c.stop();
        owner.drain();
        if (c.completed) {
            EXPECT_FALSE(manager->active());
        }
        EXPECT_EQ(manager->destinationOverride(), c.running);
        // This holds even when active() is already empty, so the link from recording to folder
        // outlives the session's record.
        EXPECT_EQ(manager->destinationFor(recording), "Clients/Acme/");
        // Another recording goes where the running session sends it, if anywhere.
        EXPECT_EQ(manager->destinationFor(Uuid::random()), c.running);
        EXPECT_EQ(manager->destinationFor(std::nullopt), c.running);
    }
}

// A session started while a recording runs counts that recording from its start: its card,
// its end line and its completion count it, and it is filed in the session's folder. One that a
// session which has ended counted stays that session's alone when a newer one starts.
TEST_F(SessionManagerTest, ASessionStartedWhileARecordingRunsCountsIt) {
    profiles.push_back({"retro", "Retro", "Retros/", 3600, std::nullopt, std::nullopt});
    // Set before start(), which asks liveRecording for the recording in progress and counts it
    // into the new session.
    live = Uuid::random();
    ASSERT_TRUE(manager->start("standup", "Q3"));
    EXPECT_EQ(manager->active()->recordingIDs, std::vector<Uuid>{*live});
    EXPECT_EQ(stored(), manager->active());
    EXPECT_EQ(logged, (Lines{"session: started 'standup' \u2014 Q3", "session: 'standup' takes in the recording in progress"}));
    EXPECT_EQ(manager->destinationFor(live), "Clients/Acme/");

    // This start first ends 'standup', which has counted the live recording. The new session
    // therefore begins with an empty list, and the recording keeps the first session's folder
    // although a newer session is running.
    ASSERT_TRUE(manager->start("retro"));  // the same recording still runs
    EXPECT_TRUE(manager->active()->recordingIDs.empty());
    EXPECT_EQ(manager->destinationFor(live), "Clients/Acme/");
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "session: 'standup' ended (explicit) with 1 recording"), 1);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "session: 'retro' takes in the recording in progress"), 0);

    live = Uuid::random();  // the next recording runs as the next session starts
    ASSERT_TRUE(manager->start("standup"));
    EXPECT_EQ(manager->active()->recordingIDs, std::vector<Uuid>{*live});
    owner.drain();
    // Three sessions were started and the third still runs, so two are completed, in the order in
    // which they ended: 'standup' with one recording and 'retro' with none.
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[0].first.recordingIDs.size(), 1u);
    EXPECT_TRUE(completions[1].first.recordingIDs.empty());

    live.reset();
    manager->end(EndReason::explicit_);
    ASSERT_TRUE(manager->start("retro"));
    EXPECT_TRUE(manager->active()->recordingIDs.empty()) << "nothing records";
}

// However a session ends (by hand, by a newer session, by idleness, at its hard stop, by an edit
// of its profile that passed its hard stop), its owner is told once, with the ended record,
// while that record is still the current one: before a newer session starts and before its
// completion runs. Random walks over starts, ends, ticks, edits and recordings (fixed seeds).
TEST_F(SessionManagerTest, EverySessionsEndIsToldOnceBeforeAnythingElseHappens) {
    // The engine's numbers are fixed by the C++ standard and are reduced with % instead of a
    // library distribution, so a seed gives the same choices on every platform and a failing walk
    // can be repeated.
    for (const unsigned seed : {3u, 71u, 909u, 4242u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::filesystem::remove_all(dir / "support");
        now = at("2025-03-04T09:30:00Z");
        // Neither profile has a hard stop, so a tick can end a session through idleness alone,
        // after 600 or 900 s.
        profiles = {{"standup", "Standup", "Clients/Acme/", 600, std::nullopt, std::nullopt},
                    {"review", "Review", std::nullopt, 900, std::nullopt, std::nullopt}};
        completions.clear();
        logged.clear();
        live.reset();
        manager = make();
        std::vector<ActiveSession> told;
        std::string walk;
        // Called while the manager is ending a session. A failing ASSERT in here leaves this
        // lambda, not the test, and the walk printed with it gives the steps that led there.
        manager->setOnEnded([&](const ActiveSession& ended) {
            told.push_back(ended);
            ASSERT_TRUE(manager->active()) << walk;
            EXPECT_EQ(*manager->active(), ended) << walk;
            EXPECT_FALSE(ended.isRunning()) << walk;
            EXPECT_TRUE(ended.endReason) << walk;
            EXPECT_FALSE(ended.completedAt) << walk;
            // Records alike (the same kind started and ended at the same moments) are told apart
            // by their number.
            const auto completed = std::count_if(completions.begin(), completions.end(),
                                                 [&](const auto& completion) { return completion.first == ended; });
            // The record was added to told above, so it counts itself. When the second of two
            // equal records is told of, told holds two and at most one may be completed; two
            // completions would mean this one ran too early.
            EXPECT_LT(completed, std::count(told.begin(), told.end(), ended)) << "completed before it was told of\n" << walk;
        });
        for (int step = 0; step < 150; ++step) {
            // Taken before the step, because the step may end the session and the expected number
            // of ends depends on the state it started from.
            const bool wasRunning = manager->active() && manager->active()->isRunning();
            const std::size_t before = told.size();
            std::size_t expectedEnds = 0;
            switch (random() % 7) {
                case 0:
                case 1: {
                    const std::string id = random() % 2 ? "standup" : "review";
                    walk += "start " + id + "\n";
                    ASSERT_TRUE(manager->start(id));
                    // A start over a running session ends that one first. After a session that has
                    // already ended, it tells of no further end.
                    expectedEnds = wasRunning ? 1 : 0;
                    // told already includes a session that this very start has ended, so a
                    // recording counted by it is expected to be missing from the new session.
                    if (live) {
                        // Counted by the new session unless an ended one counted it.
                        const bool endedCounted = std::any_of(told.begin(), told.end(), [&](const ActiveSession& ended) {
                            const auto& ids = ended.recordingIDs;
                            return std::find(ids.begin(), ids.end(), *live) != ids.end();
                        });
                        const auto& ids = manager->active()->recordingIDs;
                        EXPECT_EQ(std::find(ids.begin(), ids.end(), *live) != ids.end(), !endedCounted) << walk;
                    }
                    break;
                }
                case 2:
                    walk += "end\n";
                    manager->end(EndReason::explicit_);
                    expectedEnds = wasRunning ? 1 : 0;
                    break;
                case 3: {
                    // Steps of 0 to 1199 s fall on both sides of the two time-outs.
                    const double seconds = static_cast<double>(random() % 1200);
                    walk += "tick after " + std::to_string(seconds) + " s\n";
                    now = now.adding(seconds);
                    // Worked out before the tick, which may end the session and change what
                    // active() says. The limit is inclusive: 600 s without activity end a session
                    // whose time-out is 600. Without a running session the comparison is skipped
                    // and active() is not dereferenced.
                    const bool due = wasRunning && now.secondsSince(manager->active()->lastActivityAt) >=
                                                       manager->profile()->idleTimeout;
                    timers.tick();
                    // Also runs completions still waiting from earlier steps, so ends and
                    // completions mix in varying order.
                    owner.drain();
                    expectedEnds = due ? 1 : 0;
                    break;
                }
                case 4: {
                    walk += "hard stop edited to one just passed\n";
                    const auto running = manager->profile();
                    if (wasRunning) {
                        // The stop is set to the minute in which the session started, and the
                        // clock then goes forward a whole day. Started at 09:30:20, the session
                        // gets the stop "09:30", and the next day's 09:30:00 lies between its
                        // start and the new now. That holds for any start time, also one close to
                        // midnight.
                        for (auto& profile : profiles)
                            if (profile.id == running->id)
                                profile.hardStop = hourMinute(manager->active()->startedAt);
                        now = now.adding(24 * 3600);
                    }
                    manager->followProfileEdits();
                    // The edit is taken back so that it does not reach sessions started later,
                    // whose ends in the tick step are reckoned from idleness alone.
                    for (auto& profile : profiles) profile.hardStop.reset();
                    expectedEnds = wasRunning ? 1 : 0;
                    break;
                }
                case 5:
                    // Two times in three a new recording runs, otherwise none.
                    live = random() % 3 ? std::optional<Uuid>(Uuid::random()) : std::nullopt;
                    walk += live ? "a recording runs\n" : "nothing records\n";
                    // A running session counts the recording here. Without one it stays uncounted,
                    // and the next start takes it in.
                    manager->noteActivity(live);
                    break;
                default:
                    walk += "completions run\n";
                    owner.drain();
                    break;
            }
            // An ASSERT, since later steps build on this state and would only repeat the first
            // mismatch.
            ASSERT_EQ(told.size() - before, expectedEnds) << walk;
        }
        // Completes what is still waiting. A session that is running at the end of the walk has
        // neither been told of nor completed, so the two lists have equal length.
        owner.drain();
        EXPECT_EQ(completions.size(), told.size());
        // Completions come in the order of the ends, so they can be compared by index.
        for (std::size_t i = 0; i < told.size() && i < completions.size(); ++i)
            EXPECT_EQ(completions[i].first, told[i]) << "completed with the record it ended with";
        const auto ends = std::count_if(logged.begin(), logged.end(),
                                        [](const std::string& line) { return line.find("' ended (") != std::string::npos; });
        // One end line is logged for each end told, whatever its reason.
        EXPECT_EQ(static_cast<std::size_t>(ends), told.size());
        // The walk met every way a session ends.
        for (const EndReason reason : {EndReason::explicit_, EndReason::idle, EndReason::hardStop})
            EXPECT_TRUE(std::any_of(told.begin(), told.end(), [&](const ActiveSession& ended) { return ended.endReason == reason; }))
                << ActiveSession::rawValue(reason);
    }
}

TEST_F(SessionManagerTest, AnIdleSessionEndsAtTheNextTickAndCompletesLater) {
    finishCompletionsAtOnce = false;
    now = at("2025-03-04T10:00:00Z");
    manager->start("standup");
    // 59 minutes and 30 seconds are 3570 s, short of the 3600; the next tick comes at 3630 s.
    // endedAt is the time of that tick and not 11:00:00, when the time-out ran out.
    tickAt("2025-03-04T10:59:30Z");
    EXPECT_TRUE(manager->active()->isRunning());
    tickAt("2025-03-04T11:00:30Z");
    ASSERT_EQ(completions.size(), 1u);
    const ActiveSession& ended = completions[0].first;
    EXPECT_EQ(ended.endReason, EndReason::idle);
    EXPECT_EQ(ended.endedAt, at("2025-03-04T11:00:30Z")) << "the moment of detection";
    EXPECT_EQ(timers.live(), 0u) << "the ticker stops";

    // While the callback runs, the ended session waits in the file without completedAt.
    EXPECT_TRUE(manager->active()->needsCompletion());
    EXPECT_FALSE(manager->destinationOverride());
    EXPECT_EQ(stored(), ended);
    // Calling Done only posts the clean-up. Record, profile and file go together in the drain that
    // follows.
    finishCompletions();
    EXPECT_TRUE(manager->active()) << "the rest happens on the owner's thread";
    owner.drain();
    EXPECT_FALSE(manager->active());
    EXPECT_FALSE(manager->profile());
    EXPECT_FALSE(storedFileExists());
    EXPECT_EQ(logged, (Lines{"session: started 'standup'", "session: 'standup' ended (idle) with 0 recordings",
                             "session: 'standup' completed"}));
}

TEST_F(SessionManagerTest, EndingNeverCompletesInline) {
    manager->start("standup");
    manager->noteActivity(Uuid::random());
    manager->end(EndReason::explicit_);
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(manager->active()->endReason, EndReason::explicit_);
    EXPECT_EQ(logged.back(), "session: 'standup' ended (explicit) with 1 recording");
    // The session has already ended, so its first reason must stay and no second completion may be
    // posted.
    manager->end(EndReason::idle);  // no running session: nothing
    owner.drain();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].second, profiles[0]);
    EXPECT_FALSE(manager->active());
}

TEST_F(SessionManagerTest, WithoutACallbackCompletionStillClears) {
    // An empty callback has no Done to call, so the manager must carry the completion through by
    // itself; otherwise the ended record would stay in the file.
    manager->setOnComplete({});
    std::size_t changes = 0;
    manager->addObserver([&] { ++changes; });
    manager->start("standup");
    manager->end(EndReason::explicit_);
    owner.drain();
    EXPECT_FALSE(manager->active());
    EXPECT_FALSE(storedFileExists());
    EXPECT_EQ(logged.back(), "session: 'standup' completed");
    EXPECT_EQ(changes, 4u) << "started, ended, completed, cleared";
}

TEST_F(SessionManagerTest, AReplacingStartCompletesTheOldSessionWithItsOwnRecord) {
    const Uuid recording = Uuid::random();
    manager->start("standup", "First");
    manager->noteActivity(recording);
    now = now.adding(120);
    // Ends 'standup' as explicit and starts 'review' in one call, before the old session's
    // completion has run. The completion therefore has to carry its own copy of the record and
    // profile, because active() already shows the new session.
    ASSERT_TRUE(manager->start("review"));
    owner.drain();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].first.profileID, "standup");
    EXPECT_EQ(completions[0].first.label, "First");
    EXPECT_EQ(completions[0].first.recordingIDs, (std::vector<Uuid>{recording}));
    EXPECT_EQ(completions[0].first.endReason, EndReason::explicit_);
    EXPECT_EQ(completions[0].second, profiles[0]);
    EXPECT_EQ(manager->active(), ActiveSession("review", now));
    EXPECT_EQ(manager->profile(), profiles[1]);
    // The file holds one session, and by now that is 'review'. Clearing it without looking whose
    // it is would lose the running one.
    EXPECT_EQ(stored(), ActiveSession("review", now)) << "the completion never clears a newer session";
    EXPECT_EQ(logged, (Lines{"session: started 'standup' \u2014 First",
                             "session: 'standup' ended (explicit) with 1 recording", "session: started 'review'",
                             "session: 'standup' completed"}));
}

TEST_F(SessionManagerTest, AStartDuringAnAwaitedCompletionSurvivesIt) {
    finishCompletionsAtOnce = false;
    manager->start("standup");
    manager->end(EndReason::explicit_);
    // The callback has been called but its Done is held back, so 'standup' is ended and being
    // completed when the next start comes.
    owner.drain();
    ASSERT_EQ(pendingDone.size(), 1u);
    now = now.adding(30);
    // The start finds an ended session whose completion is under way. It must neither post another
    // completion nor be undone when the late Done arrives.
    ASSERT_TRUE(manager->start("review", "Next"));
    EXPECT_TRUE(completions.size() == 1u) << "the ended session is not completed twice";
    finishCompletions();
    owner.drain();
    const ActiveSession next("review", now, "Next");
    EXPECT_EQ(manager->active(), next);
    EXPECT_EQ(stored(), next);
    // The ticker belongs to the new session and keeps running after the old one is completed.
    EXPECT_EQ(timers.live(), 1u);
    EXPECT_EQ(logged.back(), "session: 'standup' completed");
}

TEST_F(SessionManagerTest, ADoneCalledTwiceCountsOnce) {
    finishCompletionsAtOnce = false;
    manager->start("standup");
    manager->end(EndReason::explicit_);
    owner.drain();
    // A copy shares the state of the original Done, so a caller that keeps and repeats it must
    // still finish the completion once.
    auto done = pendingDone.at(0);
    done();
    done();
    owner.drain();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "session: 'standup' completed"), 1);
}

TEST_F(SessionManagerTest, ActivityEveryThirtySecondsKeepsASixtySecondSessionAlive) {
    // Changed before start(), which takes up the profile as it is then.
    profiles[1].hardStop.reset();  // the review profile: 60 s idle time-out
    manager->start("review");
    for (int step = 1; step <= 10; ++step) {
        now = now.adding(30);
        manager->noteActivity();
        // Ticks come every 60 s, right after an activity, so the idle time they find is 0 s
        // although five minutes pass in all.
        if (step % 2 == 0) {
            timers.tick();
            owner.drain();
        }
    }
    EXPECT_TRUE(manager->active()->isRunning());
    // The last activity and this tick are exactly 60 s apart, which is enough to end the session.
    now = now.adding(60);
    timers.tick();
    owner.drain();
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].first.endReason, EndReason::idle);
}

// An edit of the running session's profile counts at once, as a restart would take it up: a
// new destination files its next recordings there, a hard stop already passed ends it now; a
// profile removed leaves it the one it had.
TEST_F(SessionManagerTest, ARunningSessionTakesUpAnEditOfItsProfileAtOnce) {
    now = at("2025-03-04T10:00:00Z");
    manager->start("standup");
    // Without a call to followProfileEdits() the manager goes on with the profile it took at the
    // start.
    manager->followProfileEdits();  // nothing edited: nothing changes
    EXPECT_EQ(manager->profile()->destination, "Clients/Acme/");

    profiles[0].destination = "Clients/Globex/";
    manager->followProfileEdits();
    EXPECT_EQ(manager->profile()->destination, "Clients/Globex/");
    EXPECT_EQ(manager->destinationOverride(), "Clients/Globex/");
    EXPECT_TRUE(manager->active()->isRunning());

    const auto kept = profiles;
    // With the profile gone from the list, the session keeps the last version it took up, here the
    // edited destination and not the one from the start.
    profiles.clear();
    manager->followProfileEdits();
    EXPECT_EQ(manager->profile()->destination, "Clients/Globex/");
    profiles = kept;

    // Started at 10:00, the session has passed 10:15 by now, so the edit ends it without waiting
    // for a tick. endedAt is 10:20, the moment of detection.
    now = at("2025-03-04T10:20:00Z");
    profiles[0].hardStop = "10:15";
    manager->followProfileEdits();
    EXPECT_EQ(manager->active()->endReason, EndReason::hardStop);
    EXPECT_EQ(manager->active()->endedAt, now);
    owner.drain();
    ASSERT_EQ(completions.size(), 1u);
    // The completion gets the edited profile, not the one the session began with.
    EXPECT_EQ(completions[0].second.hardStop, "10:15");
}

TEST_F(SessionManagerTest, RestoreEndsASessionWhoseHardStopPassedWhileAway) {
    // Written straight to the store, as a previous launch would have left it. The fixture's own
    // manager has no session and does not interfere.
    SessionStore(dir / "support").save(ActiveSession("review", at("2025-03-04T09:00:00Z")));
    now = at("2025-03-04T12:00:00Z");
    auto restored = make();
    restored->restore();
    EXPECT_EQ(logged.at(0), "session: resumed 'review', started 2025-03-04 09:00:00 +0000");
    // After three hours the 60 s idle time-out is over as well; the hard stop is the reason that
    // counts.
    EXPECT_EQ(restored->active()->endReason, EndReason::hardStop) << "evaluated at once";
    EXPECT_EQ(restored->active()->endedAt, now) << "ended at the launch";
    // Both managers use the same timer source, so a count of zero covers them both.
    EXPECT_EQ(timers.live(), 0u);
    owner.drain();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(restored->active());
    EXPECT_FALSE(storedFileExists());
}

TEST_F(SessionManagerTest, RestoreResumesARunningSessionAndTicks) {
    const ActiveSession running("standup", at("2025-03-04T09:00:00Z"), "Daily");
    SessionStore(dir / "support").save(running);
    auto restored = make();
    restored->restore();
    // At 09:30 the session has been idle for 1800 of its 3600 s, so it goes on with its label and
    // start unchanged.
    EXPECT_EQ(restored->active(), running);
    EXPECT_EQ(restored->profile(), profiles[0]);
    EXPECT_EQ(timers.live(), 1u);
    // Exactly 3600 s after the start, which shows that the restored session's idle time runs from
    // its stored activity and not from the launch.
    tickAt("2025-03-04T10:00:00Z");
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].first.endReason, EndReason::idle);
}

TEST_F(SessionManagerTest, RestoreCompletesASessionThatEndedWhileAway) {
    ActiveSession ended("standup", at("2025-03-04T09:00:00Z"));
    // Ended but without completedAt: the state in which a quit between the end and the completion
    // leaves the file.
    ended.endedAt = at("2025-03-04T09:20:00Z");
    ended.endReason = EndReason::explicit_;
    SessionStore(dir / "support").save(ended);
    auto restored = make();
    restored->restore();
    EXPECT_EQ(logged, (Lines{"session: 'standup' ended while the app was away \u2014 completing now"}));
    // The record is shown unchanged until the posted completion has run, keeping the original end
    // time and reason.
    EXPECT_EQ(restored->active(), ended);
    EXPECT_TRUE(completions.empty()) << "scheduled, not inline";
    EXPECT_EQ(timers.live(), 0u);
    owner.drain();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].first, ended);
    EXPECT_FALSE(storedFileExists());
    EXPECT_FALSE(restored->active());
}

TEST_F(SessionManagerTest, RestoreDiscardsASessionWhoseProfileIsGone) {
    SessionStore(dir / "support").save(ActiveSession("retired", at("2025-03-04T09:00:00Z")));
    auto restored = make();
    restored->restore();
    // Without its profile the session can be neither resumed nor completed, so the file is removed
    // at once. Kept, it would be found again at every launch.
    EXPECT_EQ(logged, (Lines{"session: profile 'retired' is gone \u2014 discarding stale marker"}));
    EXPECT_FALSE(restored->active());
    EXPECT_FALSE(storedFileExists());
    owner.drain();
    EXPECT_TRUE(completions.empty());
}

TEST_F(SessionManagerTest, RestoreWithoutAFileOrWithACompletedOneDoesNothing) {
    manager->restore();
    EXPECT_TRUE(logged.empty());
    ActiveSession completed("standup", at("2025-03-04T09:00:00Z"));
    // With completedAt set there is nothing left to do but remove the file; completing again would
    // hand the owner the same session twice.
    completed.endedAt = completed.completedAt = at("2025-03-04T09:20:00Z");
    completed.endReason = EndReason::idle;
    SessionStore(dir / "support").save(completed);
    manager->restore();
    owner.drain();
    EXPECT_FALSE(manager->active());
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(storedFileExists());
}

TEST_F(SessionManagerTest, WorkPostedBeforeTheManagerWentAwayIsDropped) {
    manager->start("standup");
    manager->end(EndReason::explicit_);
    manager.reset();
    // One task is still in the queue and is run, but it finds the manager gone and must not touch
    // it.
    EXPECT_EQ(owner.drain(), 1u);
    EXPECT_TRUE(completions.empty());
}

// Sessions recorded on other devices.

class RemoteSessionsTest : public SessionManagerTest {
protected:
    // Each item gets a new random id, so two calls with equal arguments still give two recordings.
    RemoteSession::Item item(const char* start, double duration, std::string sessionID = "standup",
                             std::optional<std::string> label = std::nullopt) {
        return RemoteSession::Item{Uuid::random(), std::move(sessionID), std::move(label), at(start), duration};
    }

    void reconcile() {
        // The first callback says whether a recording is settled: an id in processing holds back
        // the run it belongs to. The second stands in for the owner and keeps the Done, as the
        // fixture does for local sessions.
        manager->reconcileRemote([this](const Uuid& id) { return !processing.contains(id); },
                                 [this](RemoteSession::Run run, SessionProfile profile, SessionManager::Done done) {
                                     remoteCompletions.emplace_back(std::move(run), std::move(profile));
                                     remoteDone.push_back(std::move(done));
                                     if (finishCompletionsAtOnce) finishRemote();
                                 });
        owner.drain();
    }

    void finishRemote() {
        // Taken out first, for the same reason as in finishCompletions().
        auto waiting = std::move(remoteDone);
        remoteDone.clear();
        for (auto& done : waiting) done();
    }

    // Reads the stored JSON instead of asking the manager, so the order and content are those that
    // a relaunch would find. An absent key gives an empty list.
    std::vector<Uuid> rememberedIds() const {
        std::vector<Uuid> ids;
        const auto data = defaults.data(SessionManager::remoteItemsKey);
        if (!data) return ids;
        for (const auto& element : Json::parse(*data)) ids.push_back(*Uuid::parse(element["id"].get<std::string>()));
        return ids;
    }

    std::vector<std::string> completedKeys() const {
        return defaults.stringArray(SessionManager::completedRunsKey).value_or(std::vector<std::string>{});
    }

    std::unordered_set<Uuid> processing;
    std::vector<std::pair<RemoteSession::Run, SessionProfile>> remoteCompletions;
    std::vector<SessionManager::Done> remoteDone;
};

TEST_F(RemoteSessionsTest, RememberingReplacesAndStoresCompactJsonAsData) {
    EXPECT_FALSE(manager->hasRemoteItems());
    auto first = item("2025-03-04T10:00:00Z", 600, "standup", "Board");
    const auto other = item("2025-03-04T10:30:00Z", 60, "review");
    manager->rememberRemote(first);
    manager->rememberRemote(other);
    first.label = "Review";
    // An item with a known id is removed and appended again, so it moves behind the other one and
    // carries the new label.
    manager->rememberRemote(first);
    EXPECT_EQ(rememberedIds(), (std::vector<Uuid>{other.id, first.id}));
    const std::string data = *defaults.data(SessionManager::remoteItemsKey);
    EXPECT_EQ(data.find('\n'), std::string::npos) << "not pretty-printed";
    const Json stored = Json::parse(data);
    EXPECT_EQ(stored[1]["label"], "Review");
    // The start is stored as a number of seconds since the reference date, not as ISO text.
    EXPECT_EQ(stored[1]["startedAt"], at("2025-03-04T10:00:00Z").secondsSinceReferenceDate());
    EXPECT_TRUE(Json::parse(FileIO::read(defaults.file()))[SessionManager::remoteItemsKey].is_string())
        << "a data value: base64 text";

    EXPECT_TRUE(manager->hasRemoteItems());
    EXPECT_TRUE(manager->isRemote(first.id));
    EXPECT_FALSE(manager->isRemote(Uuid::random()));
    // The destination is looked up through the item's profile. No id, an unknown id and a profile
    // without a destination all give none.
    EXPECT_EQ(manager->remoteDestination(first.id), "Clients/Acme/");
    EXPECT_FALSE(manager->remoteDestination(other.id)) << "its profile has no destination";
    EXPECT_FALSE(manager->remoteDestination(std::nullopt));
    EXPECT_FALSE(manager->remoteDestination(Uuid::random()));
}

TEST_F(RemoteSessionsTest, TheLabelLosesControlCharactersAndIsCutTo200Characters) {
    std::string longLabel;
    for (int i = 0; i < 210; ++i) longLabel += "e\u0301";  // one character of two scalars
    // Newline, escape, U+0085 and tab are dropped one by one. The printable rest of the colour
    // sequence, "[31m", stays in the label.
    manager->rememberRemote(item("2025-03-04T10:00:00Z", 60, "standup", "Board\n\x1b[31mred\u0085\t!"));
    manager->rememberRemote(item("2025-03-04T10:05:00Z", 60, "standup", longLabel));
    const Json stored = Json::parse(*defaults.data(SessionManager::remoteItemsKey));
    EXPECT_EQ(stored[0]["label"], "Board[31mred!");
    std::string cut;
    // The limit counts characters as a reader sees them. Each of these is two code points and
    // three bytes in UTF-8, so the cut text is 600 bytes long and no accent is parted from its
    // letter.
    for (int i = 0; i < 200; ++i) cut += "e\u0301";
    EXPECT_EQ(stored[1]["label"], cut);
}

TEST_F(RemoteSessionsTest, NoRememberedItemsTouchesNothing) {
    bool finished = false;
    // With nothing remembered the finished callback runs inside the call, without a drain, and the
    // empty completion callback is not needed.
    manager->reconcileRemote([](const Uuid&) { return true; }, {}, [&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_FALSE(std::filesystem::exists(defaults.file()));
}

TEST_F(RemoteSessionsTest, AClosedSettledRunIsCompletedOnceWithItsKeyWrittenFirst) {
    // The second recording starts as the first ends, so both belong to one run from 10:00 to
    // 10:10. With 3600 s of idle time it closes at 11:10, well before the reconciliation at 12:00.
    const auto a = item("2025-03-04T10:00:00Z", 300), b = item("2025-03-04T10:05:00Z", 300);
    manager->rememberRemote(a);
    manager->rememberRemote(b);
    now = at("2025-03-04T12:00:00Z");
    finishCompletionsAtOnce = false;
    reconcile();
    ASSERT_EQ(remoteCompletions.size(), 1u);
    const auto& [run, profile] = remoteCompletions[0];
    EXPECT_EQ(run.items, (std::vector<RemoteSession::Item>{a, b}));
    EXPECT_EQ(profile, profiles[0]);
    // The key joins the profile id and the start of the run's first item in Unix seconds: 10:00:00
    // on that day is 1741082400. It is written before the callback, so a quit during the
    // completion cannot lead to a second one.
    EXPECT_EQ(completedKeys(), (std::vector<std::string>{"standup@1741082400"})) << "stored before completing";
    EXPECT_EQ(logged.back(), "session: 'standup' recorded elsewhere \u2014 2 recordings, ended 2025-03-04 10:10:00 "
                             "+0000 (idle)");
    // The items stay until Done has been called and the owner drained.
    EXPECT_EQ(rememberedIds().size(), 2u) << "forgotten only when the reconciliation ends";
    finishRemote();
    owner.drain();
    EXPECT_TRUE(rememberedIds().empty());
    reconcile();
    EXPECT_EQ(remoteCompletions.size(), 1u);
}

TEST_F(RemoteSessionsTest, AnUnsettledRunWaitsForItsLastRecording) {
    const auto a = item("2025-03-04T10:00:00Z", 300), b = item("2025-03-04T10:05:00Z", 300);
    manager->rememberRemote(a);
    manager->rememberRemote(b);
    now = at("2025-03-04T12:00:00Z");
    // The run is closed by time, but one of its two recordings is still being processed. The whole
    // run waits, and no key may be stored yet, as a key would make the next pass forget the run
    // without completing it.
    processing.insert(b.id);
    reconcile();
    EXPECT_TRUE(remoteCompletions.empty());
    EXPECT_EQ(rememberedIds(), (std::vector<Uuid>{a.id, b.id}));
    EXPECT_TRUE(completedKeys().empty());
    processing.clear();
    reconcile();
    EXPECT_EQ(remoteCompletions.size(), 1u);
    EXPECT_TRUE(rememberedIds().empty());
}

TEST_F(RemoteSessionsTest, AStoredKeyForgetsTheRunWithoutCompletingIt) {
    const auto a = item("2025-03-04T10:00:00Z", 300);
    manager->rememberRemote(a);
    // The key equals the one this item's run gets, as if an earlier launch had stopped after
    // writing it. The item is dropped and the list of keys stays as it was.
    defaults.setStringArray(SessionManager::completedRunsKey, {"other@1", "standup@1741082400"});
    now = at("2025-03-04T12:00:00Z");
    reconcile();
    EXPECT_TRUE(remoteCompletions.empty());
    EXPECT_TRUE(rememberedIds().empty());
    EXPECT_EQ(completedKeys(), (std::vector<std::string>{"other@1", "standup@1741082400"}));
}

TEST_F(RemoteSessionsTest, ItemsOfAMissingProfileAreForgottenAndOpenRunsKept) {
    const auto orphan = item("2025-03-04T10:00:00Z", 300, "retired");
    // This recording ended at 11:55, and 300 s later its hour of idle time is not over, so the run
    // may still grow and is kept.
    const auto open = item("2025-03-04T11:50:00Z", 300);
    manager->rememberRemote(orphan);
    manager->rememberRemote(open);
    now = at("2025-03-04T12:00:00Z");
    reconcile();
    EXPECT_TRUE(remoteCompletions.empty());
    EXPECT_EQ(rememberedIds(), (std::vector<Uuid>{open.id}));

    profiles.clear();
    reconcile();
    EXPECT_TRUE(rememberedIds().empty()) << "no profiles: every item is forgotten";
    EXPECT_TRUE(remoteCompletions.empty());
}

TEST_F(RemoteSessionsTest, ASecondReconcileDuringAnAwaitedCompletionSkipsTheRun) {
    const auto a = item("2025-03-04T10:00:00Z", 300);
    manager->rememberRemote(a);
    now = at("2025-03-04T12:00:00Z");
    finishCompletionsAtOnce = false;
    reconcile();
    ASSERT_EQ(remoteCompletions.size(), 1u);
    // It starts 6780 s after the first recording ended, more than the 3600 s time-out, so it forms
    // a run of its own. That run is still open at 12:00.
    const auto late = item("2025-03-04T11:58:00Z", 60);
    manager->rememberRemote(late);  // arrives while the completion runs

    // The first pass has stored the run's key although its Done is outstanding. This pass finds
    // the key, forgets the item and calls nothing.
    reconcile();  // the timer's reconciliation
    EXPECT_EQ(remoteCompletions.size(), 1u) << "the first has taken the run";
    EXPECT_EQ(rememberedIds(), (std::vector<Uuid>{late.id}));

    // The end of the first pass must remove just the items it dealt with; writing back the list it
    // began with would lose the late one.
    finishRemote();
    owner.drain();
    EXPECT_EQ(remoteCompletions.size(), 1u);
    EXPECT_EQ(rememberedIds(), (std::vector<Uuid>{late.id})) << "remembered during the wait, kept";
    EXPECT_EQ(completedKeys(), (std::vector<std::string>{"standup@1741082400"}));
}

TEST_F(RemoteSessionsTest, UndecodableStoredItemsReadAsNone) {
    // Valid JSON, but the id is a number and not a UUID text. The value reads as an empty list and
    // the next remembered item replaces it.
    defaults.setData(SessionManager::remoteItemsKey, "[{\"id\": 1}]");
    EXPECT_FALSE(manager->hasRemoteItems());
    const auto a = item("2025-03-04T10:00:00Z", 300);
    manager->rememberRemote(a);
    EXPECT_EQ(rememberedIds(), (std::vector<Uuid>{a.id}));
}

}  // namespace
