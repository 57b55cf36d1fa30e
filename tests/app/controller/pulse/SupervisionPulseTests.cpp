/*
 * Runs recordings on the daemon's audio and checks how the controller watches over them: prompts
 * for silence and for a stalled live transcript, names taken from window titles, the heartbeat,
 * the meters and the status icon. Two times are in play: sound arrives in real time, while the
 * clock the controller reads moves in elapse() alone, 0.07 s a tick. So speech is played and
 * waited for first, then time elapses, then the panel, log or history is read. Log counts tell how
 * often a prompt was raised, whether or not its panel is still open. Durations round to whole
 * ticks, so checks sit a little to either side of a limit.
 */
#include "app/controller/pulse/SupervisionPulseFixture.h"

#include "app/menubar/MenuBarIconRenderer.h"
#include "core/models/MeetingName.h"
#include "core/sessions/SessionProfile.h"
#include "platform/foundation/FileIO.h"

namespace mirelo {
namespace {

using platform::foundation::Date;
using platform::foundation::Uuid;
using testing::waitFor;

class Supervision : public testing::SupervisedController {
protected:
    // A recording whose microphone has heard something (so it is never taken for dead), and
    // nothing since.
    void startHeard() {
        ASSERT_TRUE(start());
        // The test's clock stands still while this is spoken and heard, so the sound counts as
        // heard at the very start of the recording, and the silences below are measured from
        // there. The wait reads the recorder's own peak, which needs no level tick.
        speak("Good morning everyone.");
        ASSERT_TRUE(waitFor([&] { return controller_->recorder()->peakLevel() >= 0.01f; }));
    }
};

TEST_F(Supervision, TheMetersFollowTheLouderSideAndKeepFourteenBars) {
    auto& controller = make(supervisedOptions());
    ASSERT_TRUE(start());
    elapse(0.07 * 3);
    // The list has its full length after only three ticks; it does not grow from empty as levels
    // come in.
    EXPECT_EQ(controller.levels().size(), AppController::levelBarCount);
    EXPECT_EQ(controller.tick(), 0);
    elapse(0.07 * 12);  // fifteen ticks make one second
    EXPECT_EQ(controller.tick(), 1);
    EXPECT_FLOAT_EQ(controller.inputLevel(), controller.levels().back());
}

TEST_F(Supervision, SilenceOnAMicrophoneOnlyRecordingPromptsAfterFiveMinutes) {
    auto& controller = make(supervisedOptions());
    startHeard();
    // 299 s round to 4271 ticks, 298.97 s on the clock; the 29 ticks of elapse(2) bring it to
    // 301.0 s, just over the five minutes.
    elapse(299);
    EXPECT_EQ(prompts_.panel(), nullptr);
    EXPECT_FALSE(controller.micSilentWhileCallAudible());  // no other side to hear
    elapse(2);
    ASSERT_NE(prompts_.panel(), nullptr);
    EXPECT_EQ(promptTitle(), "Still recording \u2014 5 min of silence");
    EXPECT_EQ(promptBody(), "Nobody has said anything for a while. If the meeting is over, stop and process what was "
                            "captured.");
    EXPECT_EQ(button("primaryButton"), "Stop && Process");  // one ampersand shown, no shortcut
    EXPECT_EQ(button("secondaryButton"), "Keep Recording");
    // Forty prompt seconds are 800 ms of real time here. The test's clock does not move meanwhile,
    // so no tick can raise or close anything.
    EXPECT_EQ(secondsUntilClosed(40), std::nullopt);  // it waits for an answer
    EXPECT_TRUE(lines_.contains("deadair: 5 min of silence on both sides \u2014 prompting"));
    EXPECT_FALSE(controller.micSilentWhileCallAudible());

    // Taken before the click, because the click ends the recording that the current id belongs to.
    const Uuid id = *controller.currentRecordID();
    click("primaryButton");
    ASSERT_TRUE(settled(id));
    EXPECT_EQ(row(id).status, RecordingRecord::Status::completed);
}

TEST_F(Supervision, AnUnansweredSilencePromptStaysAwayForTenMinutesFromItsAppearance) {
    make(supervisedOptions());
    startHeard();
    elapse(301);
    ASSERT_EQ(lines_.count("deadair: "), 1);
    // The prompt came up at about 300 s, so the next is due at about 900 s. This stops at 898.0 s,
    // and the three seconds after it reach 901.0 s, hence the 15 minutes in the title.
    elapse(597);
    EXPECT_EQ(lines_.count("deadair: "), 1);
    elapse(3);
    EXPECT_EQ(lines_.count("deadair: "), 2);
    EXPECT_EQ(promptTitle(), "Still recording \u2014 15 min of silence");
}

TEST_F(Supervision, KeepRecordingSnoozesForTenMinutesFromTheClick) {
    make(supervisedOptions());
    startHeard();
    elapse(301);
    elapse(100);
    click("secondaryButton");
    EXPECT_EQ(prompts_.panel(), nullptr);
    // The click came at about 401 s, so the snooze ends at about 1001 s. This stretch stops at 991
    // s, where a count from the appearance (900 s) would already have prompted again; the next one
    // reaches 1011 s.
    elapse(590);  // past ten minutes from the appearance, not from the click
    EXPECT_EQ(lines_.count("deadair: "), 1);
    elapse(20);
    EXPECT_EQ(lines_.count("deadair: "), 2);
}

TEST_F(Supervision, TheOtherSideSpeakingKeepsDeadAirAwayAndFlagsAQuietMicrophone) {
    launchMeetingApp();
    auto& controller = make(supervisedOptions());
    controller.setRecordingIsCall(true);
    startHeard();
    ASSERT_TRUE(systemAudioFlows());
    elapse(200);
    speak("Can everyone hear me? We will start in a minute.", testing::PulseDaemon::speakers, "en+f3");
    ASSERT_TRUE(waitFor([&] { return controller.systemCapturer()->lastAudibleAt().has_value(); }));
    testing::spin(std::chrono::milliseconds(500));  // the last buffers, stamped before the clock moves on
    const Date heard = *controller.systemCapturer()->lastAudibleAt();
    // Seventeen ticks, more than the fifteen of one second, so the second counter moves at least
    // once whatever its position was.
    elapse(1.2);
    EXPECT_TRUE(controller.micSilentWhileCallAudible());  // the microphone is quiet since the start
    // Steps are worked out from the moment the speech was heard, not added up, so the rounding of
    // earlier stretches does not pile up. The clock lands within half a tick of 59 s after the
    // sound, and the next two seconds cross the minute.
    elapse(heard.adding(59).secondsSince(now()));
    EXPECT_TRUE(controller.micSilentWhileCallAudible());
    elapse(2);
    EXPECT_FALSE(controller.micSilentWhileCallAudible());  // the other side fell quiet a minute ago
    // Dead air counts from the last sound on either side.
    elapse(heard.adding(299).secondsSince(now()));
    // The microphone has been quiet for about 499 s by now (200 before the speech and 299 after
    // it), well over five minutes; the sound from the speakers is what holds the prompt back.
    EXPECT_EQ(lines_.count("deadair: "), 0);
    elapse(2);
    EXPECT_EQ(lines_.count("deadair: "), 1);
}

class StalledLiveTranscript : public Supervision {
protected:
    void SetUp() override {
        launchMeetingApp();
        auto& controller = make(supervisedOptions());
        // The controller is told that a live system track exists, while the fixture's empty
        // transcriber services yield no turn. That pair is the stall these tests need. A test may
        // swap the answer later, as it is asked for again while the recording runs.
        controller.hasLiveSystemTranscriber = [] { return true; };
        controller.setRecordingIsCall(true);
        startHeard();
        ASSERT_TRUE(systemAudioFlows());
    }
    // The other side speaks (after `seconds` more of the recording).
    void otherSideAt(double seconds) {
        elapse(seconds);
        // The capturer stamps sound with the test's clock, so speech counts as new only if the
        // clock has moved since the last one. A second call with zero seconds would get the same
        // stamp and the wait would time out.
        const auto before = controller_->systemCapturer()->lastAudibleAt();
        speak("Let us go through the numbers.", testing::PulseDaemon::speakers, "en+f3");
        ASSERT_TRUE(waitFor([&] { return controller_->systemCapturer()->lastAudibleAt() != before; }));
        testing::spin(std::chrono::milliseconds(500));  // the last buffers, stamped before the clock moves on
    }
};

TEST_F(StalledLiveTranscript, IsPromptedOnceAfterThreeMinutesWithoutATurn) {
    otherSideAt(150);
    elapse(29);  // 179 s: never before the recording is 180 s old
    EXPECT_EQ(prompts_.panel(), nullptr);
    startPromptClock();
    // Goes from 179.0 s to 181.2 s. The other side was last heard at 150 s, recent enough for the
    // call to count as audible.
    elapse(2.2);
    ASSERT_NE(prompts_.panel(), nullptr);
    EXPECT_EQ(promptTitle(), "Live transcript stalled");
    EXPECT_EQ(promptBody(), "The call is audible but nothing has transcribed for a few minutes. The audio is still "
                            "recording and will fully transcribe when the call ends.");
    EXPECT_EQ(button("primaryButton"), std::nullopt);
    EXPECT_EQ(button("secondaryButton"), "Open Live Transcript");
    EXPECT_TRUE(lines_.contains("live: STALLED \u2014 call audible but no transcript turn for 3+ min"));
    const auto closedAfter = secondsUntilClosed();
    ASSERT_TRUE(closedAfter);
    // Measured from before the prompt appeared, so the figure can come out too long but not too
    // short. 19.5 prompt seconds are 390 ms; the default patience caps the wait at 600 ms.
    EXPECT_GE(*closedAfter, 19.5);

    otherSideAt(30);
    // The other side is audible again and there is still no turn, so the count stays at one only
    // because the stall was already reported. The stretch stays under five minutes, which keeps
    // the silence prompt out of it.
    elapse(200);
    EXPECT_EQ(lines_.count("live: STALLED"), 1);  // once per capture
}

TEST_F(StalledLiveTranscript, ItsButtonOpensTheLiveNoteOrSaysThereIsNoneYet) {
    otherSideAt(150);
    elapse(32);
    ASSERT_EQ(promptTitle(), "Live transcript stalled");
    click("secondaryButton");
    EXPECT_EQ(controller_->lastError(), "No live transcript yet \u2014 it appears a few seconds into a recording.");
    EXPECT_EQ(prompts_.panel(), nullptr);
}

TEST_F(StalledLiveTranscript, IsNotShownWhileTheOtherSideIsSilentOrWithoutALiveSystemTrack) {
    // Past the 180 s a stall needs, so the recording's age is not what holds the prompt back, and
    // short of the 300 s at which the silence prompt would come.
    elapse(240);  // nothing audible on the other side
    EXPECT_EQ(lines_.count("live: STALLED"), 0);
    controller_->hasLiveSystemTranscriber = [] { return false; };
    // Now the other side is audible and the recording old enough, which leaves the missing live
    // track as the one reason for no prompt.
    otherSideAt(1);
    elapse(5);
    EXPECT_EQ(lines_.count("live: STALLED"), 0);
}

// The meeting-name refresh against scripted window titles.
class MeetingNames : public Supervision {
protected:
    void SetUp() override {
        auto options = supervisedOptions();
        // The probe reads titles_ each time it is called, so a test changes what is on screen by
        // assigning to it. It starts empty, and the recording therefore begins under its plain
        // title.
        options.captureProbes.meetingWindowTitles = [this] { return titles_; };
        auto& controller = make(options);
        controller.retitleLiveTranscript = [this](const std::string& name) { retitled_.push_back(name); };
        controller.setRecordingIsCall(true);
        ASSERT_TRUE(start());
        id_ = *controller.currentRecordID();
    }
    void setRow(const std::string& title, bool namedFromWindow, bool renamedByUser) {
        auto row = *controller_->history().record(id_);
        row.title = title;
        row.namedFromWindow = namedFromWindow;
        row.renamedByUser = renamedByUser;
        // Cleared so that a key found after the refresh was written by that refresh and is not
        // left over from the case before.
        row.callKey.reset();
        controller_->history().upsert(row);
    }

    std::vector<std::string> titles_;
    std::vector<std::string> retitled_;
    Uuid id_;
};

TEST_F(MeetingNames, ImproveOnlyWhereTheStepsAllow) {
    struct Case {
        const char* what;
        std::string title;
        bool namedFromWindow;
        bool renamedByUser;
        std::vector<std::string> titles;
        bool renamed;
    };
    // In the third case the current name is found inside a longer title in other letter case,
    // which counts as still on screen; the second title is there as a tempting replacement that
    // must be passed over.
    const std::vector<Case> cases = {
        {"a plain call title", "Zoom call", false, false, {"Quarterly Planning Review | Zoom"}, true},
        {"renamed by the user", "My own name", false, true, {"Quarterly Planning Review | Zoom"}, false},
        {"the window name still on screen", "Budget sync", true, false, {"BUDGET SYNC notes", "Weekly Design Review"},
         false},
        {"a window name gone from the screen", "Budget sync", true, false, {"Weekly Design Review | Zoom"}, true},
        {"no meeting window", "Zoom call", false, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setRow(c.title, c.namedFromWindow, c.renamedByUser);
        titles_ = c.titles;
        retitled_.clear();
        // Cases share one recording and one log, so a case that must not rename compares with the
        // count before it, not with zero.
        const int logged = lines_.count("call: meeting name improved");
        controller_->refreshMeetingContext();
        const auto row = *controller_->history().record(id_);
        if (!c.renamed) {
            EXPECT_EQ(row.title, c.title);
            EXPECT_EQ(lines_.count("call: meeting name improved"), logged);
            EXPECT_TRUE(retitled_.empty());
            continue;
        }
        // The expected name comes from the same picker the names are made with, so this test
        // covers when a name is applied and where it is written, not how a title is trimmed.
        const std::string name = *MeetingName::pick(c.titles);
        EXPECT_EQ(row.title, name);
        EXPECT_EQ(row.namedFromWindow, true);
        EXPECT_EQ(row.callKey, AppController::callKey(name, row.recordedAt));
        EXPECT_TRUE(lines_.contains("call: meeting name improved '" + c.title + "' \u2192 '" + name + "'"));
        EXPECT_EQ(retitled_, std::vector<std::string>{name});
        EXPECT_EQ(controller_->recents().front().title, name);
    }
    // The titles seen are kept with the recording.
    const auto& kept = controller_->recorder()->windowTitles();
    // This title was on screen in the fourth case and the last case emptied the list, so finding
    // it shows that titles are gathered over the recording and not replaced by the latest look.
    EXPECT_NE(std::find(kept.begin(), kept.end(), "Weekly Design Review | Zoom"), kept.end());
    // The relaunch marker keeps the title the recording started with (no meeting app runs).
    EXPECT_EQ(controller_->relaunch().loadMarker()->title, plainTitle(true, false));
}

TEST_F(MeetingNames, AreLookedForEveryFifteenSecondsOfACall) {
    titles_ = {"Quarterly Planning Review | Zoom"};
    // At fifteen ticks to the second, fifteen seconds take 225 ticks. This runs 207 of them, and
    // the next stretch brings the total to 230.
    elapse(14.5);
    EXPECT_EQ(lines_.count("call: meeting name improved"), 0);
    elapse(1.6);
    EXPECT_EQ(lines_.count("call: meeting name improved"), 1);
}

TEST_F(Supervision, TheHeartbeatRefreshesTheMarkerAndTheSessionEveryThirtySeconds) {
    auto& controller = make(supervisedOptions());
    SessionProfile profile;
    profile.id = "standup";
    profile.name = "Standup";
    auto routing = controller.routing();
    routing.sessions = {profile};
    controller.setRouting(routing);
    ASSERT_TRUE(controller.sessions().start("standup"));
    // Copied now, since the heartbeat moves the session's own value on and the check below needs
    // the old one.
    const Date sessionStart = controller.sessions().active()->lastActivityAt;

    startHeard();
    const Uuid id = *controller.currentRecordID();
    const Date since = *controller.state().since();
    ASSERT_LT(std::abs(controller.relaunch().loadMarker()->heartbeatAt.secondsSince(since)), 1);

    elapse(25);
    EXPECT_LT(controller.relaunch().loadMarker()->heartbeatAt.secondsSince(since), 1);
    // Thirty seconds of ticks are 450, or 31.5 s on the clock. The 357 ticks before this fall
    // short and the 114 here pass it, so the new stamp is at least 30 s after the start.
    elapse(8);  // the 30th second of ticks
    const auto marker = *controller.relaunch().loadMarker();
    EXPECT_GE(marker.heartbeatAt.secondsSince(since), 30);
    EXPECT_LE(marker.heartbeatAt.secondsSince(now()), 0);
    const auto& session = *controller.sessions().active();
    EXPECT_GE(session.lastActivityAt.secondsSince(sessionStart), 30);
    EXPECT_NE(std::find(session.recordingIDs.begin(), session.recordingIDs.end(), id), session.recordingIDs.end());
}

TEST_F(Supervision, TheStatusIconFollowsTheStateAndTheLevel) {
    config_.menuBarIcon = MenuBarIconStyle::mark;
    config_.recordingColorHex = "#159BD7";
    auto& controller = make(supervisedOptions());
    using Renderer = MenuBarIconRenderer;
    const QColor tint(0x15, 0x9B, 0xD7);
    EXPECT_EQ(controller.recordingColor(), tint);
    // Equal cache keys mean the very same shared picture, so these checks rely on the renderer
    // handing out one picture for the same style, state and tint; a freshly drawn copy with equal
    // pixels would fail.
    EXPECT_EQ(controller.menuBarImage().cacheKey(),
              Renderer::image(MenuBarIconStyle::mark, Renderer::IconState::idle, tint).cacheKey());

    startHeard();
    EXPECT_EQ(controller.menuBarImage().cacheKey(),
              Renderer::image(MenuBarIconStyle::mark, Renderer::IconState::recording, tint).cacheKey());
    // No tick runs between the two calls, so both sides use the same input level.
    EXPECT_EQ(controller.recordingIcon().cacheKey(), Renderer::markPulse(controller.inputLevel(), tint).cacheKey());

    // A carrying stop leaves the controller processing, which looks armed.
    controller.stopRecordingAndProcess(true);
    ASSERT_TRUE(waitFor([&] { return controller.carriedFragments().size() == 1; }));
    ASSERT_EQ(controller.state(), AppController::State::processing());
    EXPECT_EQ(controller.menuBarImage().cacheKey(),
              Renderer::image(MenuBarIconStyle::mark, Renderer::IconState::armed, tint).cacheKey());

    // The microphone style has no pulse: its still recording picture at every level.
    auto config = controller.config();
    config.menuBarIcon = MenuBarIconStyle::microphone;
    controller.setConfig(config);
    // Nothing is recording at this point, yet the recording picture is returned: this icon depends
    // on style, colour and level, not on the controller's state.
    EXPECT_EQ(controller.recordingIcon().cacheKey(),
              Renderer::image(MenuBarIconStyle::microphone, Renderer::IconState::recording, tint).cacheKey());
}

}  // namespace
}  // namespace mirelo
