#include "CallsFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "core/sessions/RelaunchState.h"
#include "platform/foundation/Environment.h"
#include "engine/history/HistoryStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "support/AudioTools.h"

namespace mirelo::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

struct Interruption {
    const char* name;
    int signal;
};

void PrintTo(const Interruption& c, std::ostream* out) { *out << c.name; }

class InterruptedCall : public Calls, public ::testing::WithParamInterface<Interruption> {};

// A call cut off halfway by a quit's SIGTERM goes on at the next start, which finds the same
// call, and cut off again by a crash's SIGKILL goes on at the start after that: one meeting, one
// note of the call's app, both sides of all three parts.
TEST_F(Calls, AnInterruptedCallGoesOnAsOneNoteWithBothSidesOfEachPart) {
    auto zoom = startZoom();
    std::unique_ptr<ProgramRun> program = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(recordingBothSides(1)) << log();
    EXPECT_TRUE(logged("call detected: Zoom \u2192 auto-recording (one-party consent)")) << log();
    otherSideSpeaks();
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "terminated" : "killed");
        const int carried = signal == SIGTERM ? 1 : 2;
        program->signal(signal);
        ASSERT_TRUE(program->wait(seconds(20)));
        program = start();
        ASSERT_TRUE(waitUntilOffered());
        ASSERT_TRUE(waitUntil([&] {
            return logged("relaunch: resuming 'Zoom call' with " + std::to_string(carried) +
                          (carried == 1 ? " fragment carried" : " fragments carried"));
        })) << log();
        ASSERT_TRUE(recordingBothSides(carried + 1)) << log();
        iSpeak();
        otherSideSpeaks();
    }
    zoom->terminate();
    ASSERT_TRUE(callEnded()) << log();
    ASSERT_TRUE(filed(1)) << log();

    EXPECT_FALSE(logged("recovery: filing")) << log();
    EXPECT_TRUE(logged("recovery: stitching 3 fragments")) << log();
    FiledCall filed;
    ASSERT_NO_FATAL_FAILURE(expectOneFiledCall(filed));

    // The other side spoke in the first part, while the microphone heard nothing, and again in
    // the others, after the microphone's words: the audio copy and the meeting's system track
    // hold all of it.
    const auto firstWords = std::find_if(filed.mic.begin(), filed.mic.end(), [](double level) { return level > loud; });
    ASSERT_NE(firstWords, filed.mic.end()) << filed.levels();
    const auto firstPart = otherSideOnly(filed.mic, filed.system, static_cast<std::size_t>(firstWords - filed.mic.begin()));
    const auto everyPart = otherSideOnly(filed.mic, filed.system);
    EXPECT_GT(everyPart.size(), firstPart.size()) << filed.levels();
    expectCopyHolds(filed, everyPart);
    EXPECT_TRUE(program->running());
}

// A call cut off while the meeting app was still in it, started again only after the meeting
// could no longer go on (the marker is stale): what was recorded is filed on its own, as the
// call it was: its title and app, its end, its capture folder's id, both sides in its audio copy
// and its transcript.
TEST_P(InterruptedCall, FiledOnItsOwnLaterKeepsBothSidesAndWhatItWas) {
    auto zoom = startZoom();
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(recordingBothSides(1)) << log();
    otherSideSpeaks();
    first->signal(GetParam().signal);
    ASSERT_TRUE(first->wait(seconds(20)));
    zoom->terminate();

    const RelaunchState relaunch(support());
    auto marker = relaunch.loadMarker();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->title, "Zoom call");
    marker->heartbeatAt = marker->heartbeatAt.adding(-2 * RelaunchState::resumeWindow);
    relaunch.writeMarker(*marker);

    auto second = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(filed(1)) << log();
    EXPECT_FALSE(logged("relaunch: resuming")) << log();

    FiledCall filed;
    ASSERT_NO_FATAL_FAILURE(expectOneFiledCall(filed));
    const RecordingRecord& row = filed.row;
    // A held piece keeps its own title; a recording processed again from its row is titled by
    // processing, after its app.
    const std::string title = GetParam().signal == SIGTERM ? "Zoom call" : row.title;
    EXPECT_EQ(row.title, title);
    EXPECT_EQ(row.title.rfind("Zoom", 0), 0u) << row.title;
    EXPECT_EQ(frontMatter(filed.note, "title"), title);
    // It ends where its audio does.
    ASSERT_TRUE(row.endedAt);
    EXPECT_GT(*row.endedAt, row.recordedAt);
    // Only the other side spoke: the audio copy holds it, and so does the system track.
    expectCopyHolds(filed, otherSideOnly(filed.mic, filed.system));
    EXPECT_TRUE(second->running());
}

// A recording the user started (through its session here) is the user's to stop: another
// program holding the microphone for a while and letting it go does not end it, a call that
// starts meanwhile adds its other side to it and names its app, and the call's end does not end
// it either. Only the session's end does: one note, of the call's app, with both sides.
TEST_F(Calls, ARecordingStartedByHandRunsUntilItIsStoppedAndTakesInACall) {
    auto app = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_EQ(run({"start-session", "standup"}).standardOutput, "Started Daily standup. Recording.\n");
    // Recording its microphone; the other side may be recorded from the start too when a meeting
    // app runs somewhere on the machine (another test's stand-in: the process list is the
    // machine's), which changes nothing of what follows.
    ASSERT_TRUE(waitUntil([&] { return logged("recorder: started into") && pulse->sourceOutputCount() >= 1; })) << log();
    const auto stopped = [&] {
        return logged("recorder: captured") || logged("recorder: \u26A0\uFE0F") || logged("pipeline:");
    };

    // Another program records for 3 s, then lets the microphone go; the watcher's debounce is
    // 1.5 s each way.
    auto parecord = pulse->holdStream("parecord");
    std::this_thread::sleep_for(seconds(3));
    parecord->terminate();
    EXPECT_FALSE(waitUntil(stopped, seconds(5))) << log();

    auto zoom = startZoom();
    ASSERT_TRUE(waitUntil([&] { return logged("call detected: Zoom \u2192 adding it to the recording in progress"); },
                          seconds(60)))
        << log();
    ASSERT_TRUE(recordingBothSides(1)) << log();
    otherSideSpeaks();
    // A pause before the answer, longer than the two tracks may be out of step.
    std::this_thread::sleep_for(seconds(3));
    iSpeak();
    zoom->terminate();
    EXPECT_FALSE(waitUntil(stopped, seconds(8))) << log();

    ASSERT_EQ(run({"end-session"}).terminationStatus, 0);
    ASSERT_TRUE(filed(1)) << log();
    EXPECT_EQ(log().find("startRecording: capturing into"), log().rfind("startRecording: capturing into")) << log();
    FiledCall filed;
    ASSERT_NO_FATAL_FAILURE(expectOneFiledCall(filed));

    // The other side joined when the call did, after the recording had begun: its track is
    // placed there, and the audio copy holds it.
    const auto spoken = otherSideOnly(filed.mic, filed.system);
    ASSERT_FALSE(spoken.empty()) << filed.levels();
    EXPECT_GT(spoken.front() * quarter, 3.0) << filed.levels();
    expectCopyHolds(filed, spoken);
    EXPECT_TRUE(app->running());
}

// A call in which nothing was heard on either side: nothing is filed, and its row says why, as
// the list shows it.
TEST_F(Calls, ACallInWhichNothingWasHeardIsNotFiled) {
    auto zoom = startZoom();
    auto app = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(recordingBothSides(1)) << log();
    zoom->terminate();
    ASSERT_TRUE(callEnded()) << log();
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto all = rows();
            return all.size() == 1 && all.front().status == RecordingRecord::Status::failed;
        },
        seconds(120)))
        << log();
    const RecordingRecord row = rows().front();
    EXPECT_EQ(row.errorText, "Nothing was recorded \u2014 the mic read silence and no system audio was captured.");
    EXPECT_EQ(row.silent, true);
    EXPECT_TRUE(row.isCall);
    EXPECT_EQ(row.title, "Zoom call");
    EXPECT_TRUE(logged("empty capture: mic silent and no system audio \u2014 nothing to transcribe")) << log();
    EXPECT_TRUE(notes().empty());
    EXPECT_FALSE(logged("pipeline: done")) << log();
    EXPECT_TRUE(app->running());
}

// One moment a run was ended at: when the staged file of the copy or mix `writing` (the
// microphone's copy 0, the other side's 1, their mix 2) was first seen, by `signal`.
struct KillPoint {
    int writing;
    int signal;
};

std::string killPointsText(const std::vector<KillPoint>& points) {
    static const char* const names[] = {"meeting-mic.m4a", "meeting-system.m4a", "call-mixed.m4a"};
    std::string text;
    for (const auto& point : points)
        text += std::string(text.empty() ? "" : ", then ") + (point.signal == SIGKILL ? "killed" : "terminated") +
                " while writing " + names[point.writing];
    return text;
}

class CallCutOffWhileFiled : public Calls, public ::testing::WithParamInterface<unsigned> {
protected:
    // Runs until a staged file of `writing` appears in a capture folder, then sends `signal` and
    // waits for the run to end; false when the run filed its note first (that moment did not
    // come, or passed unseen on a loaded machine), and the run goes on.
    bool endWhenWriting(ProgramRun& run, const KillPoint& point) const {
        static const char* const prefixes[] = {".meeting-mic.m4a.filing-", ".meeting-system.m4a.filing-",
                                               ".call-mixed.m4a.filing-"};
        return endWhen(run, [&] { return staged(prefixes[point.writing]); }, point.signal);
    }
};

// Kill points, on real audio: a call's first filing, and each filing at the next starts, ended
// (a quit's SIGTERM or a crash's SIGKILL) while its track copies or their mix were being written,
// in an order drawn from a fixed seed. Every later start takes the call up again, and the note
// it files at last holds both sides.
TEST_P(CallCutOffWhileFiled, IsFiledWithBothSidesAtTheNextStart) {
    std::mt19937 random(GetParam());
    std::vector<KillPoint> points;
    // Each run writes no earlier file than the one its predecessor was ended in (those are whole).
    for (int writing = 0, i = 0; i < 3; ++i) {
        writing += static_cast<int>(random() % (3 - writing));
        points.push_back({writing, random() % 2 == 0 ? SIGKILL : SIGTERM});
    }
    SCOPED_TRACE(killPointsText(points));

    auto zoom = startZoom();
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(recordingBothSides(1)) << log();
    iSpeak();
    otherSideSpeaks();
    zoom->terminate();
    ASSERT_TRUE(callEnded()) << log();
    std::unique_ptr<ProgramRun> run = std::move(first);
    for (const KillPoint& point : points) {
        if (!endWhenWriting(*run, point)) break;
        run = start();
    }

    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(filed(1)) << log();
    FiledCall filed;
    ASSERT_NO_FATAL_FAILURE(expectOneFiledCall(filed));
    expectCopyHolds(filed, otherSideOnly(filed.mic, filed.system));
    EXPECT_TRUE(run->running());
}

INSTANTIATE_TEST_SUITE_P(Seeds, CallCutOffWhileFiled, ::testing::Values(7u, 1913u, 40503u));

INSTANTIATE_TEST_SUITE_P(Ways, InterruptedCall,
                         ::testing::Values(Interruption{"Terminated", SIGTERM}, Interruption{"Killed", SIGKILL}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Downtime {
    const char* name;
    int signal;
    int seconds;  // how long the program stayed down after the call was cut off
};

void PrintTo(const Downtime& c, std::ostream* out) { *out << c.name; }

class CallEndedWhileDown : public Calls, public ::testing::WithParamInterface<Downtime> {};

// A call cut off (the program killed, or terminated) whose meeting app let the microphone go
// before the next start, however long the program was down within the time a meeting is
// resumed: that start files what was recorded as the call it was (one note of its app and title,
// with both sides, not silent) and records nothing more.
TEST_P(CallEndedWhileDown, IsFiledAsTheCallItWasAndNothingMoreIsRecorded) {
    auto zoom = startMeetingApp("zoom");
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(recordingBothSides(1)) << log();
    otherSideSpeaks();
    // A pause before the answer, longer than the two tracks may be out of step (a system track
    // cut off by a kill keeps no start of its own and is placed from the recording's start).
    std::this_thread::sleep_for(seconds(3));
    iSpeak();
    first->signal(GetParam().signal);
    ASSERT_TRUE(first->wait(seconds(20)));
    zoom->terminate();
    ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() == 0; })) << "something still records";

    const RelaunchState relaunch(support());
    auto marker = relaunch.loadMarker();
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->isCall);
    marker->heartbeatAt = marker->heartbeatAt.adding(-GetParam().seconds);
    relaunch.writeMarker(*marker);

    auto second = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(filed(1)) << log();
    // Nothing was recorded after the start: no capture began, no record stream is open.
    EXPECT_EQ(times("startRecording: capturing into"), 1) << log();
    EXPECT_EQ(pulse->sourceOutputCount(), 0);
    EXPECT_FALSE(fs::exists(support() / "relaunch.json"));
    EXPECT_FALSE(fs::exists(support() / "fragments.json"));

    FiledCall filed;
    ASSERT_NO_FATAL_FAILURE(expectOneFiledCall(filed));
    EXPECT_EQ(filed.row.title, "Zoom call");
    EXPECT_EQ(frontMatter(filed.note, "title"), "Zoom call");
    EXPECT_NE(filed.row.silent, true);
    // Both sides: the microphone's words, and the other side where only it spoke.
    EXPECT_TRUE(std::any_of(filed.mic.begin(), filed.mic.end(), [](double level) { return level > loud; }))
        << filed.levels();
    expectCopyHolds(filed, otherSideOnly(filed.mic, filed.system));

    // The next call is recorded as any call is.
    auto next = startMeetingApp("zoom");
    ASSERT_TRUE(waitUntil([&] { return times("startRecording: capturing into") == 2; }, seconds(60))) << log();
    EXPECT_TRUE(second->running());
}

INSTANTIATE_TEST_SUITE_P(Gaps, CallEndedWhileDown,
                         ::testing::Values(Downtime{"KilledAndStartedAtOnce", SIGKILL, 0},
                                           Downtime{"KilledForAMinute", SIGKILL, 60},
                                           Downtime{"KilledForAlmostTenMinutes", SIGKILL, 590},
                                           Downtime{"TerminatedAndStartedAtOnce", SIGTERM, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A call cut off by a kill, started again at a login whose sound server comes up only after the
// program (a server started after the app): the start records nothing while the server does not
// answer, asks again, and once it answers takes the call up, since its app still holds the
// microphone; the call's end is heard as any call's, and the call is one note of both halves.
TEST_F(Calls, ACallCutOffGoesOnOnlyOnceTheSoundServerThatCameUpLateSaysItDoes) {
    auto zoom = startMeetingApp("zoom");
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(recordingBothSides(1)) << log();
    otherSideSpeaks();
    first->signal(SIGKILL);
    ASSERT_TRUE(first->wait(seconds(20)));

    // The program's sound server is reached through a path where nothing answers until the
    // daemon comes up there.
    const fs::path late = dir.path() / "late-pulse";
    auto second = start({}, {{"PULSE_SERVER", "unix:" + late.string()}});
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(waitUntil([&] { return logged("relaunch: the sound server does not answer yet"); })) << log();
    EXPECT_EQ(pulse->sourceOutputCount(), 1) << "only the meeting app records";
    EXPECT_FALSE(logged("relaunch: resuming")) << log();
    fs::create_symlink(pulse->runtimeDir() / "pulse" / "native", late);

    ASSERT_TRUE(waitUntil([&] { return logged("relaunch: resuming 'Zoom call' with 1 fragment carried"); })) << log();
    ASSERT_TRUE(recordingBothSides(2)) << log();
    iSpeak();
    zoom->terminate();
    ASSERT_TRUE(callEnded()) << log();
    ASSERT_TRUE(filed(1)) << log();
    EXPECT_TRUE(logged("recovery: stitching 2 fragments")) << log();
    EXPECT_FALSE(logged("relaunch: the sound server did not answer")) << log();
    FiledCall filed;
    ASSERT_NO_FATAL_FAILURE(expectOneFiledCall(filed));
    ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() == 0; })) << "something still records";
    EXPECT_TRUE(second->running());
}

// Calls in one meeting app and another by turns, each after a pause of 1 to 5 s after the one
// before: a note for each, of its own app, with its own other side.
TEST_F(Calls, BackToBackCallsAreNotesEachOfItsOwnAppWhateverThePauseBetweenThem) {
    struct Call {
        const char* binary;
        std::string app;
        int pauseBefore;  // seconds after the call before it ended
    };
    const std::vector<Call> calls{{"zoom", "Zoom", 0},
                                  {"chromium", "Google Meet (Chrome)", 1},
                                  {"zoom", "Zoom", 2},
                                  {"chromium", "Google Meet (Chrome)", 3},
                                  {"zoom", "Zoom", 5}};
    auto app = start();
    ASSERT_TRUE(waitUntilOffered());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const Call& call = calls[i];
        SCOPED_TRACE(call.app + " after " + std::to_string(call.pauseBefore) + " s");
        // The pause between two calls is the case itself, not a wait for something.
        std::this_thread::sleep_for(seconds(call.pauseBefore));
        const int detected = times("call detected: " + call.app + " \u2192 auto-recording (one-party consent)");
        auto meetingApp = startMeetingApp(call.binary);
        ASSERT_TRUE(recordingBothSides(static_cast<int>(i) + 1)) << log();
        EXPECT_EQ(times("call detected: " + call.app + " \u2192 auto-recording (one-party consent)"), detected + 1)
            << log();
        otherSideSpeaks();
        meetingApp->terminate();
        ASSERT_TRUE(waitUntil([&] { return times("call ended \u2192 stopping recording") == static_cast<int>(i) + 1; },
                              seconds(60)))
            << log();
    }
    ASSERT_TRUE(filed(calls.size())) << log();

    auto all = rows();
    ASSERT_EQ(all.size(), calls.size()) << log();
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.recordedAt < b.recordedAt; });
    for (std::size_t i = 0; i < all.size(); ++i) {
        const RecordingRecord& row = all[i];
        SCOPED_TRACE(row.title);
        EXPECT_EQ(row.status, RecordingRecord::Status::completed) << row.errorText.value_or("");
        EXPECT_TRUE(row.isCall);
        ASSERT_TRUE(row.activeApp && row.captureDir && row.audioPath && row.documentPath);
        EXPECT_EQ(*row.activeApp, calls[i].app);
        EXPECT_EQ(row.title.rfind(*row.activeApp, 0), 0u);
        EXPECT_EQ(fs::path(*row.audioPath).filename(), "call-mixed.m4a");
        const fs::path note(*row.documentPath);
        EXPECT_EQ(frontMatter(note, "active_app"), *row.activeApp);
        EXPECT_EQ(frontMatter(note, "recording_id"), row.id.string());
        // Each call's other side is its own: it spoke in each, while the microphone did not.
        const auto mic = levels(fs::path(*row.captureDir) / "meeting-mic.m4a");
        const auto system = levels(fs::path(*row.captureDir) / "meeting-system.m4a");
        const auto copy = levels(audioCopy(note));
        FiledCall filed{row, note, mic, system, copy};
        expectCopyHolds(filed, otherSideOnly(mic, system));
    }
    EXPECT_EQ(notes().size(), calls.size());
    EXPECT_TRUE(app->running());
}

}  // namespace
}  // namespace mirelo::testing
