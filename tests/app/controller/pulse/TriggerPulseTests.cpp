#include "app/controller/pulse/ControllerPulseFixture.h"

#include <random>

#include "app/support/Notifier.h"
#include "support/qt/NotificationTestBench.h"

namespace mirelo {
namespace {

using platform::foundation::Uuid;
using testing::spin;
using testing::waitFor;

constexpr auto quiet = std::chrono::milliseconds(400);  // long enough for a wrongly started recording to show

// The automatic triggers on the daemon: other clients' record streams stand for the
// microphone in use and for a meeting app in a call.
class TriggersOnPulse : public testing::ControllerOnPulse {
protected:
    TriggersOnPulse() {
        config_.autoRecordOnMicActivation = true;
        config_.consentMode = ConsentMode::oneParty;
    }

    // `meetingApp`: what the microphone trigger finds running (a stream posing as zoom is no
    // running program).
    AppController& arm(std::optional<std::string> meetingApp = std::nullopt) {
        auto options = testing::testOptions(dir_.path(), lines_);
        options.runningMeetingApp = [meetingApp] { return meetingApp; };
        options.notifier = &notifier_;
        auto& controller = make(options);
        controller.configureWatcher();
        controller.applyArmState();
        return controller;
    }
    bool recording(bool isCall) {
        return waitFor([&] {
            return controller_->recorder() && controller_->state().isRecording() && controller_->recordingIsCall() == isCall;
        });
    }
    bool nothingStarts() {
        spin(quiet);
        return !controller_->recorder() && !lines_.contains("startRecording:");
    }
    // Waits until the one recording is over and filed, then checks that nothing records after
    // it; gives the row filed.
    std::optional<RecordingRecord> filedAndNothingRecordsAfter() {
        AppController& controller = *controller_;
        const bool over = waitFor([&] {
            const auto rows = controller.history().records();
            return !controller.recorder() && !controller.startingCapture() && controller.workInFlight() == 0 &&
                   controller.processingJobs().empty() && rows.size() == 1 &&
                   rows.front().status == RecordingRecord::Status::completed;
        });
        EXPECT_TRUE(over) << ::testing::PrintToString(lines_.lines());
        if (!over) return std::nullopt;
        spin(quiet);
        EXPECT_FALSE(controller.recorder());
        EXPECT_FALSE(controller.startingCapture());
        EXPECT_EQ(daemon_.sourceOutputCount(), 0);
        EXPECT_EQ(controller.state(), AppController::State::armed());
        return controller.history().records().front();
    }
    // Waits until the recording was stopped and filed, and the detectors armed again.
    bool filed(const Uuid& id) {
        return settled(id) && row(id).status == RecordingRecord::Status::completed &&
               waitFor([&] { return controller_->state() == AppController::State::armed(); });
    }
    std::size_t announced() { return bench_.server().calls().size(); }

    testing::NotificationTestBench bench_;
    Notifier notifier_{bench_.center()};
};

TEST_F(TriggersOnPulse, AOnePartyCallRecordsAtOnceAndStopsWhenTheCallEnds) {
    auto& controller = arm("Zoom");
    EXPECT_EQ(controller.state(), AppController::State::armed());
    auto zoom = daemon_.holdStream("zoom");
    ASSERT_TRUE(recording(true));
    EXPECT_TRUE(lines_.contains("call detected: Zoom \u2192 auto-recording (one-party consent)"));
    const Uuid id = *controller.currentRecordID();
    EXPECT_TRUE(row(id).isCall);
    EXPECT_EQ(row(id).title, plainTitle(true));
    speak("Hello, can everyone hear me?");

    zoom->terminate();
    ASSERT_TRUE(waitFor([&] { return lines_.contains("call ended \u2192 stopping recording"); }));
    ASSERT_TRUE(filed(id));
    EXPECT_FALSE(controller.recordingIsCall());
}

// A call is named after its meeting app, a browser's meeting too, whichever window has the
// focus: the row's title and app, and the app of the recording that is filed. The meeting app
// runs, as it does on a machine in a call, so the microphone's use is the call detector's to
// decide: its stream is seen by both at once, and the call starts the recording.
TEST_F(TriggersOnPulse, ACallIsNamedAfterItsMeetingApp) {
    struct Case {
        const char* binary;
        std::string app;
        std::string identifier;
    };
    for (const Case& c : {Case{"chromium", "Google Meet (Chrome)", "com.google.Chrome"},
                          Case{"zoom", "Zoom", "us.zoom.xos"}}) {
        SCOPED_TRACE(c.binary);
        auto& controller = arm(c.app);
        auto call = daemon_.holdStream(c.binary);
        ASSERT_TRUE(recording(true));
        EXPECT_TRUE(lines_.contains("call detected: " + c.app + " \u2192 auto-recording (one-party consent)"));
        const Uuid id = *controller.currentRecordID();
        EXPECT_EQ(row(id).title, c.app + " call");
        EXPECT_EQ(row(id).activeApp, c.app);
        speak("Hello, can everyone hear me?");
        call->terminate();
        ASSERT_TRUE(filed(id));
        // The recording handed to the pipeline, whose app the note's active_app names.
        const Recording handed = handedOver();
        ASSERT_TRUE(handed.activeApp);
        EXPECT_EQ(handed.activeApp->appName, c.app);
        EXPECT_EQ(handed.activeApp->bundleID, c.identifier);
        controller_.reset();
    }
}

TEST_F(TriggersOnPulse, AMicrophoneGoingQuietDoesNotStopACall) {
    auto& controller = arm("Zoom");
    auto zoom = daemon_.holdStream("zoom");
    ASSERT_TRUE(recording(true));
    controller.handleMicDeactivation();
    spin(quiet);
    EXPECT_TRUE(controller.state().isRecording());
    controller.stopRecordingAndProcess(false);
}

TEST_F(TriggersOnPulse, UnderTwoPartyConsentOnlyTheNotificationsActionStartsTheCall) {
    config_.consentMode = ConsentMode::twoParty;
    bench_.startServer();
    notifier_.configure();
    auto& controller = arm("Zoom");
    notifier_.onStartRecording = [&] { controller.startPendingCallRecording(); };
    auto zoom = daemon_.holdStream("zoom");
    ASSERT_TRUE(waitFor([&] { return controller.pendingCallApp() == std::optional<std::string>("Zoom"); }));
    EXPECT_TRUE(lines_.contains("call detected: Zoom \u2192 announcing for consent (two-party)"));
    ASSERT_TRUE(waitFor([&] { return announced() == 1; }));
    const auto call = bench_.server().calls()[0];
    EXPECT_EQ(call["summary"], "On a Zoom call");
    EXPECT_EQ(call["body"], "Two-party consent: tell everyone you're recording, then start.");
    ASSERT_TRUE(bench_.delivered(1));

    bench_.server().act(1, "default");  // a click on the notification itself
    bench_.settle();
    EXPECT_TRUE(nothingStarts());
    EXPECT_TRUE(controller.pendingCallApp());

    // The next call's notification, and its button.
    zoom->terminate();
    ASSERT_TRUE(waitFor([&] { return !controller.pendingCallApp(); }));
    zoom = daemon_.holdStream("zoom");
    ASSERT_TRUE(waitFor([&] { return announced() == 2; }));
    ASSERT_TRUE(bench_.delivered(1));
    EXPECT_FALSE(controller.recorder());
    bench_.server().act(2, "MIRELO_START_RECORDING");
    ASSERT_TRUE(recording(true));
    EXPECT_FALSE(controller.pendingCallApp());
    const Uuid id = *controller.currentRecordID();
    EXPECT_TRUE(row(id).isCall);

    // A call detected while recording shows nothing more.
    controller.handleCallStarted("Zoom");
    spin(quiet);
    EXPECT_FALSE(controller.pendingCallApp());
    EXPECT_EQ(announced(), 2u);

    speak("We are recording this call, is that fine?");
    zoom->terminate();
    ASSERT_TRUE(filed(id));
}

TEST_F(TriggersOnPulse, ACallThatEndsBeforeConsentLeavesNothingToStart) {
    config_.consentMode = ConsentMode::twoParty;
    bench_.startServer();
    notifier_.configure();
    auto& controller = arm("Zoom");
    notifier_.onStartRecording = [&] { controller.startPendingCallRecording(); };
    auto zoom = daemon_.holdStream("zoom");
    ASSERT_TRUE(waitFor([&] { return controller.pendingCallApp().has_value(); }));
    ASSERT_TRUE(bench_.delivered(1));

    zoom->terminate();
    ASSERT_TRUE(waitFor([&] { return !controller.pendingCallApp(); }));
    EXPECT_TRUE(lines_.contains("call ended before recording was confirmed"));
    bench_.server().act(1, "MIRELO_START_RECORDING");
    bench_.settle();
    EXPECT_TRUE(nothingStarts());
    EXPECT_EQ(controller.state(), AppController::State::armed());
}

TEST_F(TriggersOnPulse, ConsentStillStartsTheCallAfterAutomaticRecordingWasTurnedOff) {
    config_.consentMode = ConsentMode::twoParty;
    auto& controller = arm("Zoom");
    auto zoom = daemon_.holdStream("zoom");
    ASSERT_TRUE(waitFor([&] { return controller.pendingCallApp().has_value(); }));
    auto config = controller.config();
    config.autoRecordOnMicActivation = false;
    controller.setConfig(config);
    controller.applyArmState();
    EXPECT_EQ(controller.pendingCallApp(), std::optional<std::string>("Zoom"));  // the banner stays

    controller.startPendingCallRecording();
    ASSERT_TRUE(recording(true));
    EXPECT_FALSE(controller.pendingCallApp());
    controller.startPendingCallRecording();  // confirmed already: nothing more
    controller.stopRecordingAndProcess(false);
    EXPECT_FALSE(controller.recorder());
}

TEST_F(TriggersOnPulse, AnotherClientsStreamStartsARecordingAndItsEndStopsIt) {
    auto& controller = arm();
    auto other = daemon_.holdStream("arecord");
    ASSERT_TRUE(recording(false));
    const Uuid id = *controller.currentRecordID();
    EXPECT_FALSE(row(id).isCall);
    speak("Just a note to myself about the budget.");

    // Turning automatic recording off keeps the recording, and the microphone still ends it.
    auto config = controller.config();
    config.autoRecordOnMicActivation = false;
    controller.setConfig(config);
    controller.applyArmState();
    EXPECT_TRUE(controller.state().isRecording());

    other->terminate();
    ASSERT_TRUE(settled(id));
    EXPECT_EQ(row(id).status, RecordingRecord::Status::completed);
    EXPECT_EQ(controller.state(), AppController::State::idle());
}

// A call that starts during a recording started by the microphone joins it: the recording
// names the call's app and gains its other side, and still ends when the microphone is free
// again (the meeting app holds it until the call is over).
TEST_F(TriggersOnPulse, ARecordingStartedByTheMicrophoneTakesInACallAndEndsWithTheMicrophone) {
    config_.captureSystemAudio = true;
    auto& controller = arm();
    auto other = daemon_.holdStream("arecord");
    ASSERT_TRUE(recording(false));
    const Uuid id = *controller.currentRecordID();
    auto zoom = launchZoom({"--stream", "running"});
    ASSERT_TRUE(waitFor([&] { return lines_.contains("call detected: Zoom \u2192 adding it to the recording in progress"); }));
    ASSERT_TRUE(systemAudioFlows());
    EXPECT_EQ(*controller.currentRecordID(), id);
    EXPECT_FALSE(controller.recordingIsCall());
    EXPECT_TRUE(row(id).isCall);
    EXPECT_EQ(row(id).activeApp, "Zoom");
    speak("Hello from the other side of the call.", testing::PulseDaemon::speakers, "en+f3");

    other->terminate();
    spin(std::chrono::milliseconds(600));  // past the watcher's debounce
    EXPECT_TRUE(controller.state().isRecording());
    zoom->terminate();
    ASSERT_TRUE(settled(id));
    EXPECT_EQ(row(id).status, RecordingRecord::Status::completed);
    const Recording handed = handedOver();
    ASSERT_TRUE(handed.activeApp);
    EXPECT_EQ(handed.activeApp->appName, "Zoom");
    EXPECT_EQ(handed.activeApp->bundleID, "us.zoom.xos");
    EXPECT_TRUE(handed.systemAudioURL);
    EXPECT_EQ(handed.audioURL.path().filename(), "call-mixed.m4a");
}

// How the recording began goes with it across a quit: resumed at the next launch, a recording
// started by the microphone still ends when the microphone is let go.
TEST_F(TriggersOnPulse, ARecordingStartedByTheMicrophoneStillEndsWithItAfterARelaunch) {
    auto& controller = arm();
    auto other = daemon_.holdStream("arecord");
    ASSERT_TRUE(recording(false));
    ASSERT_TRUE(controller.relaunch().loadMarker());
    EXPECT_TRUE(controller.relaunch().loadMarker()->startedByMicActivity);
    ASSERT_TRUE(quit());
    controller_.reset();

    auto& next = arm();
    ASSERT_TRUE(waitFor([&] { return lines_.contains("relaunch: resuming"); }));
    ASSERT_TRUE(recording(false));
    const Uuid id = *next.currentRecordID();
    speak("Still talking to myself.");
    other->terminate();
    ASSERT_TRUE(settled(id));
    EXPECT_EQ(row(id).status, RecordingRecord::Status::completed);
    EXPECT_TRUE(lines_.contains("recovery: stitching 2 fragments"));
}

// A recording the microphone's use started, cut off by a crash, at a start whose sound server
// comes up only later: nothing records while the server does not answer; once it does, the
// recording goes on, since the program that started it still records, and it still ends when
// that program lets the microphone go (the watcher, which found no server at the start, is
// connected then).
TEST_F(TriggersOnPulse, ARecordingTheMicrophoneStartedGoesOnOnceALateSoundServerAnswersAndEndsWithIt) {
    auto& first = arm();
    auto other = daemon_.holdStream("arecord");
    ASSERT_TRUE(recording(false));
    const Uuid id = *first.currentRecordID();
    speak("Talking before the crash.");
    controller_.reset();
    lines_.clear();
    {
        // The server is reached through a path where nothing answers until the daemon is there.
        const std::filesystem::path late = dir_ / "late-pulse";
        testing::ScopedEnv lateServer("PULSE_SERVER", "unix:" + late.string());
        auto& next = arm();
        ASSERT_TRUE(lines_.contains("relaunch: the sound server does not answer yet"));
        spin(quiet);
        EXPECT_FALSE(next.recorder());
        EXPECT_FALSE(lines_.contains("relaunch: resuming"));
        std::filesystem::create_symlink(daemon_.runtimeDir() / "pulse" / "native", late);

        ASSERT_TRUE(waitFor([&] { return lines_.contains("relaunch: resuming"); })) << ::testing::PrintToString(lines_.lines());
        ASSERT_TRUE(recording(false));
        const Uuid resumed = *next.currentRecordID();
        speak("Talking after the restart.");
        other->terminate();
        ASSERT_TRUE(filed(resumed)) << ::testing::PrintToString(lines_.lines());
        EXPECT_TRUE(lines_.contains("recovery: stitching 2 fragments"));
        const auto rows = next.history().records();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.front().id, resumed);
        EXPECT_FALSE(next.history().record(id));
        controller_.reset();  // before the server's address changes back
    }
}

struct CutOffByMicrophone {
    std::string name;
    bool quit;        // cut off by a quit (else the program just ended)
    bool stillHeld;   // the other program still holds the microphone at the next launch
    double downtime;  // seconds the program was down, within the time a meeting is resumed
    // Who else holds the microphone at the next launch: the stand-in meeting app ("zoom", in a
    // call) or another program; none: nobody.
    std::optional<std::string> besides = std::nullopt;
};

class MicActivityCutOff : public TriggersOnPulse, public ::testing::WithParamInterface<CutOffByMicrophone> {};

// A recording microphone activity started, cut off by a quit or a crash, goes on at the next
// launch only while the other program still holds the microphone (and then ends with it), however
// long the program was down. One whose program let the microphone go meanwhile is filed at once
// as what it was, and nothing more is recorded.
TEST_P(MicActivityCutOff, GoesOnAtTheNextLaunchOnlyWhileAnotherProgramHoldsTheMicrophone) {
    const auto& c = GetParam();
    auto& first = arm();
    auto other = daemon_.holdStream("arecord");
    ASSERT_TRUE(recording(false));
    const Uuid id = *first.currentRecordID();
    const std::string title = row(id).title;
    speak("Talking to myself before the break.");
    if (c.quit) {
        ASSERT_TRUE(quit()) << ::testing::PrintToString(lines_.lines());
    }
    controller_.reset();
    if (!c.stillHeld) {
        other->terminate();
        ASSERT_TRUE(waitFor([&] { return daemon_.sourceOutputCount() == 0; }));
    }
    std::shared_ptr<platform::foundation::ChildProcess> besides;
    if (c.besides == "zoom")
        besides = launchZoom({"--stream", "running"});
    else if (c.besides)
        besides = daemon_.holdStream(*c.besides);
    if (c.besides) {
        ASSERT_TRUE(waitFor([&] { return daemon_.sourceOutputCount() == (c.stillHeld ? 2 : 1); }));
    }
    RelaunchState relaunch(support());
    auto marker = relaunch.loadMarker();
    ASSERT_TRUE(marker);
    ASSERT_TRUE(marker->startedByMicActivity);
    EXPECT_EQ(marker->startedByPrograms, std::vector<std::string>{"arecord"});
    marker->heartbeatAt = marker->heartbeatAt.adding(-c.downtime);
    relaunch.writeMarker(*marker);
    lines_.clear();
    auto& next = arm(c.besides == "zoom" ? std::optional<std::string>("Zoom") : std::nullopt);

    if (c.besides) {
        // What the recording ran for is gone, or a call began meanwhile: it is filed as what it
        // was, and whoever holds the microphone now is a recording of its own.
        const std::string why = c.stillHeld ? "relaunch: Zoom holds the microphone in a call of its own"
                                            : "relaunch: the microphone was let go while Mirelo was not running";
        ASSERT_TRUE(waitFor([&] { return lines_.contains(why); })) << ::testing::PrintToString(lines_.lines());
        EXPECT_FALSE(lines_.contains("relaunch: resuming"));
        ASSERT_TRUE(recording(c.besides == "zoom"));
        const Uuid own = *next.currentRecordID();
        EXPECT_NE(own, id);
        ASSERT_TRUE(settled(id));
        if (c.besides == "zoom") {
            EXPECT_EQ(row(own).activeApp, "Zoom");
            EXPECT_TRUE(lines_.contains("call detected: Zoom \u2192 auto-recording"));
        }
        speak("Something said in a recording of its own.");
        besides->terminate();
        if (c.stillHeld) other->terminate();
        ASSERT_TRUE(filed(own));
        const RecordingRecord filedRow = row(id);
        EXPECT_EQ(filedRow.status, RecordingRecord::Status::completed);
        EXPECT_EQ(filedRow.title, title);
        EXPECT_FALSE(filedRow.isCall);
        EXPECT_NE(filedRow.activeApp, "Zoom");
        EXPECT_FALSE(lines_.contains("recovery: stitching"));  // nothing of one went into the other
        EXPECT_EQ(next.history().records().size(), 2u);
        return;
    }

    if (c.stillHeld) {
        ASSERT_TRUE(waitFor([&] { return lines_.contains("relaunch: resuming"); }));
        ASSERT_TRUE(recording(false));
        const Uuid resumed = *next.currentRecordID();
        speak("Still talking after the break.");
        other->terminate();
        ASSERT_TRUE(filed(resumed));
        EXPECT_TRUE(lines_.contains("recovery: stitching 2 fragments"));
        EXPECT_EQ(next.history().records().size(), 1u);
        return;
    }
    ASSERT_TRUE(waitFor([&] { return lines_.contains("relaunch: the microphone was let go while Mirelo was not running"); }))
        << ::testing::PrintToString(lines_.lines());
    ASSERT_TRUE(filed(id));
    spin(quiet);
    EXPECT_FALSE(next.recorder());
    EXPECT_FALSE(lines_.contains("startRecording:"));
    EXPECT_FALSE(lines_.contains("relaunch: resuming"));
    EXPECT_EQ(daemon_.sourceOutputCount(), 0);
    EXPECT_FALSE(next.relaunch().loadMarker());
    EXPECT_TRUE(next.carriedFragments().empty());
    const RecordingRecord filedRow = row(id);
    EXPECT_EQ(filedRow.title, title);
    EXPECT_FALSE(filedRow.isCall);
    EXPECT_NE(filedRow.silent, true);
    EXPECT_EQ(next.history().records().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, MicActivityCutOff,
    ::testing::Values(CutOffByMicrophone{"EndedByACrashLetGoAtOnce", false, false, 0},
                      CutOffByMicrophone{"EndedByACrashLetGoForAMinute", false, false, 60},
                      CutOffByMicrophone{"QuitLetGoForAlmostTenMinutes", true, false, 590},
                      CutOffByMicrophone{"QuitLetGoAtOnce", true, false, 0},
                      CutOffByMicrophone{"EndedByACrashStillHeld", false, true, 60},
                      CutOffByMicrophone{"QuitStillHeld", true, true, 0},
                      CutOffByMicrophone{"QuitLetGoAMeetingAppInACall", true, false, 0, "zoom"},
                      CutOffByMicrophone{"EndedByACrashAnotherProgramInItsPlace", false, false, 0, "parecord"},
                      CutOffByMicrophone{"QuitStillHeldAMeetingAppInACallBeside", true, true, 0, "zoom"}),
    [](const auto& info) { return info.param.name; });

struct CutOffCall {
    std::string name;
    bool quit;                             // cut off by a quit (else the program just ended)
    std::optional<std::string> holderNow;  // the meeting app holding the microphone at the next launch
    // The list of held pieces damaged before the next launch (the pieces are found again on
    // disk), with a marker of an older program that names no app.
    bool listDamaged = false;
    bool olderMarker = false;
};

class CallCutOff : public TriggersOnPulse, public ::testing::WithParamInterface<CutOffCall> {};

// A call cut off by a quit or a crash goes on at the next launch only while its meeting app
// holds the microphone. Otherwise what was recorded is filed at once as the call it was (its
// title, app and both sides) and nothing more is recorded for it; a call of another app holding
// the microphone now is a call of its own.
TEST_P(CallCutOff, GoesOnAtTheNextLaunchOnlyWhileItsAppHoldsTheMicrophone) {
    const auto& c = GetParam();
    config_.captureSystemAudio = true;
    auto& first = arm("Zoom");
    auto zoom = launchZoom({"--stream", "running"});
    ASSERT_TRUE(recording(true));
    ASSERT_TRUE(systemAudioFlows());
    const Uuid id = *first.currentRecordID();
    speak("Hello, can everyone hear me?");
    speak("Yes, loud and clear.", testing::PulseDaemon::speakers, "en+f3");
    if (c.quit) {
        ASSERT_TRUE(quit()) << ::testing::PrintToString(lines_.lines());
    }
    controller_.reset();

    std::shared_ptr<platform::foundation::ChildProcess> other;
    if (c.holderNow != "zoom") {
        zoom->terminate();
        if (c.holderNow) other = daemon_.holdStream(*c.holderNow);
        ASSERT_TRUE(waitFor([&] { return daemon_.sourceOutputCount() == (c.holderNow ? 1 : 0); }));
    }
    const RelaunchState relaunch(support());
    auto marker = relaunch.loadMarker();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->callApp, "Zoom");
    if (c.olderMarker) {
        marker->callApp.reset();
        relaunch.writeMarker(*marker);
    }
    if (c.listDamaged) platform::foundation::FileIO::write(relaunch.fragmentsURL(), "[{\"startedAt\": ");
    lines_.clear();
    auto& next = arm("Zoom");
    if (c.listDamaged) {
        ASSERT_TRUE(lines_.contains("relaunch: fragments.json could not be read ("));
    }

    if (c.olderMarker) {
        // Its pieces found again name no app, and neither does the marker: the meeting app
        // holding the microphone now is not taken for the call's; its call is a recording of its
        // own, and the pieces are filed as the call they were.
        ASSERT_TRUE(waitFor([&] { return lines_.contains("relaunch: the call 'Zoom call' is of no meeting app Mirelo can tell"); }))
            << ::testing::PrintToString(lines_.lines());
        ASSERT_TRUE(recording(true));
        const Uuid call = *next.currentRecordID();
        EXPECT_NE(call, id);
        ASSERT_TRUE(settled(id));
        EXPECT_FALSE(lines_.contains("relaunch: resuming"));
        const RecordingRecord filedRow = row(id);
        EXPECT_EQ(filedRow.status, RecordingRecord::Status::completed) << filedRow.errorText.value_or("");
        EXPECT_EQ(filedRow.title, "Zoom call");
        EXPECT_TRUE(filedRow.isCall);
        speak("Something said in a recording of its own.");
        zoom->terminate();
        ASSERT_TRUE(filed(call));
        EXPECT_EQ(row(call).activeApp, "Zoom");
        EXPECT_FALSE(lines_.contains("recovery: stitching"));
        return;
    }

    if (c.holderNow == "zoom") {
        ASSERT_TRUE(recording(true));
        EXPECT_TRUE(lines_.contains("relaunch: resuming 'Zoom call' with 1 fragment carried"));
        const Uuid resumed = *next.currentRecordID();
        speak("We are back after the restart.");
        zoom->terminate();
        ASSERT_TRUE(filed(resumed));
        EXPECT_TRUE(lines_.contains("recovery: stitching 2 fragments"));
        EXPECT_EQ(row(resumed).activeApp, "Zoom");
        EXPECT_NE(row(resumed).silent, true);
        return;
    }

    ASSERT_TRUE(waitFor([&] { return lines_.contains("relaunch: the call 'Zoom call' ended while Mirelo was not running"); }));
    if (!c.holderNow) {
        ASSERT_TRUE(filed(id));
        EXPECT_FALSE(next.recorder());
        EXPECT_FALSE(lines_.contains("startRecording:"));
    } else {
        // The other app's call is recorded as a call of its own.
        ASSERT_TRUE(recording(true));
        const Uuid call = *next.currentRecordID();
        EXPECT_NE(call, id);
        EXPECT_EQ(row(call).activeApp, "Google Meet (Chrome)");
        ASSERT_TRUE(settled(id));
    }
    EXPECT_FALSE(lines_.contains("relaunch: resuming"));
    EXPECT_FALSE(next.relaunch().loadMarker() && !next.recorder());
    EXPECT_TRUE(next.carriedFragments().empty());
    const RecordingRecord filedRow = row(id);
    EXPECT_EQ(filedRow.status, RecordingRecord::Status::completed) << filedRow.errorText.value_or("");
    EXPECT_EQ(filedRow.title, "Zoom call");
    EXPECT_EQ(filedRow.activeApp, "Zoom");
    EXPECT_TRUE(filedRow.isCall);
    EXPECT_NE(filedRow.silent, true);
    const Recording handed = handedOver();
    EXPECT_EQ(handed.id, id);
    ASSERT_TRUE(handed.activeApp);
    EXPECT_EQ(handed.activeApp->appName, "Zoom");
    EXPECT_TRUE(handed.systemAudioURL);
    EXPECT_EQ(handed.audioURL.path().filename(), "call-mixed.m4a");
    if (c.holderNow) {
        other->terminate();
        ASSERT_TRUE(waitFor([&] { return !next.recorder() && next.workInFlight() == 0; }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CallCutOff,
    ::testing::Values(CutOffCall{"EndedByACrashItsAppGone", false, std::nullopt},
                      CutOffCall{"QuitItsAppGone", true, std::nullopt},
                      CutOffCall{"EndedByACrashAnotherAppInACall", false, "chromium"},
                      CutOffCall{"QuitAnotherAppInACall", true, "chromium"},
                      CutOffCall{"EndedByACrashItsAppStillInTheCall", false, "zoom"},
                      CutOffCall{"QuitItsAppStillInTheCall", true, "zoom"},
                      CutOffCall{"QuitListDamagedAnotherAppInACall", true, "chromium", true},
                      CutOffCall{"QuitListDamagedItsAppStillInTheCall", true, "zoom", true},
                      CutOffCall{"QuitListDamagedByAnOlderProgramItsAppStillInTheCall", true, "zoom", true, true}),
    [](const auto& info) { return info.param.name; });

struct CutOffByHand {
    std::string name;
    bool quit;                          // cut off by a quit (else the program just ended)
    std::optional<std::string> holder;  // who holds the microphone at the next launch ("zoom": in a call)
    bool tookInACall = false;           // the stand-in meeting app's call joined it before it was cut off
};

class HandCutOff : public TriggersOnPulse, public ::testing::WithParamInterface<CutOffByHand> {};

// A recording started by hand, cut off by a quit or a crash, is the user's: it goes on at the next
// launch whoever else records from the microphone, until it is stopped by hand, as one recording.
// A call that began while the program was down is a recording of its own: the recording cut off
// is filed as what it was, never named after that call nor joined to it.
TEST_P(HandCutOff, GoesOnAtTheNextLaunchUnlessACallBeganMeanwhile) {
    const auto& c = GetParam();
    auto& first = arm();
    ASSERT_TRUE(start());
    const Uuid id = *first.currentRecordID();
    const std::string title = row(id).title;
    speak("Notes I started myself.");
    std::shared_ptr<platform::foundation::ChildProcess> joined;
    if (c.tookInACall) {
        joined = launchZoom({"--stream", "running"});
        ASSERT_TRUE(waitFor([&] { return lines_.contains("call detected: Zoom \u2192 adding it to the recording in progress"); }));
        EXPECT_EQ(row(id).activeApp, "Zoom");
        ASSERT_TRUE(first.relaunch().loadMarker());
        EXPECT_EQ(first.relaunch().loadMarker()->callApp, "Zoom");
    }
    if (c.quit) {
        ASSERT_TRUE(quit()) << ::testing::PrintToString(lines_.lines());
    }
    controller_.reset();
    std::shared_ptr<platform::foundation::ChildProcess> holder;
    if (joined && c.holder == "zoom") {
        holder = joined;  // the call it took in goes on
    } else {
        if (joined) joined->terminate();
        if (c.holder == "zoom")
            holder = launchZoom({"--stream", "running"});
        else if (c.holder)
            holder = daemon_.holdStream(*c.holder);
    }
    ASSERT_TRUE(waitFor([&] { return daemon_.sourceOutputCount() == (c.holder ? 1 : 0); }));
    lines_.clear();
    auto& next = arm(c.holder == "zoom" ? std::optional<std::string>("Zoom") : std::nullopt);

    if (c.holder == "zoom" && !c.tookInACall) {
        ASSERT_TRUE(waitFor([&] { return lines_.contains("relaunch: Zoom holds the microphone in a call of its own"); }))
            << ::testing::PrintToString(lines_.lines());
        ASSERT_TRUE(recording(true));
        const Uuid call = *next.currentRecordID();
        EXPECT_NE(call, id);
        ASSERT_TRUE(settled(id));
        speak("Something said in a recording of its own.");
        holder->terminate();
        ASSERT_TRUE(filed(call));
        EXPECT_EQ(row(call).activeApp, "Zoom");
        const RecordingRecord own = row(id);
        EXPECT_EQ(own.status, RecordingRecord::Status::completed);
        EXPECT_EQ(own.title, title);
        EXPECT_FALSE(own.isCall);
        EXPECT_NE(own.activeApp, "Zoom");
        EXPECT_FALSE(lines_.contains("relaunch: resuming"));
        EXPECT_FALSE(lines_.contains("recovery: stitching"));
        EXPECT_EQ(next.history().records().size(), 2u);
        return;
    }
    ASSERT_TRUE(waitFor([&] { return lines_.contains("relaunch: resuming"); })) << ::testing::PrintToString(lines_.lines());
    ASSERT_TRUE(recording(false));
    const Uuid resumed = *next.currentRecordID();
    speak("Still my own notes.");
    if (holder) {
        holder->terminate();  // another program letting the microphone go ends nothing of it
        spin(quiet);
        EXPECT_TRUE(next.recorder());
    }
    next.stopRecordingAndProcess(false);
    ASSERT_TRUE(filed(resumed));
    EXPECT_TRUE(lines_.contains("recovery: stitching 2 fragments"));
    EXPECT_FALSE(lines_.contains("in a call of its own"));
    EXPECT_EQ(next.history().records().size(), 1u);
    // The call it took in, still going on, is taken in again; a call it took in that is over
    // ended nothing of it.
    EXPECT_EQ(row(resumed).isCall, c.holder == "zoom");
    if (c.holder == "zoom") {
        EXPECT_EQ(row(resumed).activeApp, "Zoom");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HandCutOff,
    ::testing::Values(CutOffByHand{"QuitNobodyHoldsTheMicrophone", true, std::nullopt},
                      CutOffByHand{"EndedByACrashAnotherProgramHoldsIt", false, "parecord"},
                      CutOffByHand{"QuitAMeetingAppInACall", true, "zoom"},
                      CutOffByHand{"EndedByACrashAMeetingAppInACall", false, "zoom"},
                      CutOffByHand{"QuitTheCallItTookInGoesOn", true, "zoom", true},
                      CutOffByHand{"EndedByACrashTheCallItTookInOver", false, std::nullopt, true}),
    [](const auto& info) { return info.param.name; });

// What a recording's restart on another input (the input switch) meets: a call, or a recording
// microphone activity started, whose reason ends `endAfter` ms after the restart began (before it
// when negative: the end is told while the restart runs), or as soon as its next piece is on its
// way (`asNextStarts`), with a pause of `pause` ms.
struct RestartMoment {
    bool call;
    int pause;
    int endAfter;
    bool asNextStarts;
};

std::string restartMomentText(const RestartMoment& m) {
    return std::string(m.call ? "a call" : "a recording the microphone started") + ", a pause of " +
           std::to_string(m.pause) + " ms, its " + (m.call ? "app" : "other program") + " letting the microphone go " +
           (m.asNextStarts ? std::string("as the next piece starts")
                           : std::to_string(m.endAfter) + " ms after the restart began");
}

class EndDuringRestart : public TriggersOnPulse, public ::testing::WithParamInterface<unsigned> {};

// The end of what a recording is kept going for (its call, the other program's use of the
// microphone), wherever in a restart on another input it comes: before the pause is over,
// while the next piece is on its way, or once it runs. Moments drawn from fixed seeds. Whatever
// the moment, the recording is filed as one of its pieces, as what it was, and nothing records
// after it; nothing is left held.
TEST_P(EndDuringRestart, IsHonouredWhereverItComes) {
    std::mt19937 random(GetParam());
    RestartMoment m;
    m.call = random() % 2 == 0;
    m.pause = 40 + static_cast<int>(random() % 760);
    m.endAfter = static_cast<int>(random() % static_cast<unsigned>(m.pause + 500)) - 80;
    m.asNextStarts = random() % 3 == 0;
    SCOPED_TRACE(restartMomentText(m));

    auto options = testing::testOptions(dir_.path(), lines_);
    options.runningMeetingApp = [call = m.call]() -> std::optional<std::string> {
        return call ? std::optional<std::string>("Zoom") : std::nullopt;
    };
    options.notifier = &notifier_;
    options.restartDelay = std::chrono::milliseconds(m.pause);
    auto& controller = make(options);
    controller.configureWatcher();
    controller.applyArmState();
    auto holder = daemon_.holdStream(m.call ? "zoom" : "arecord");
    ASSERT_TRUE(recording(m.call));
    speak("This is the first part, before the switch.");

    if (m.asNextStarts) {
        controller.restartCapture(std::nullopt);
        ASSERT_TRUE(waitFor([&] { return controller.startingCapture() || controller.recorder(); }));
        holder->terminate();
    } else if (m.endAfter < 0) {
        holder->terminate();
        spin(std::chrono::milliseconds(-m.endAfter));
        controller.restartCapture(std::nullopt);
    } else {
        controller.restartCapture(std::nullopt);
        spin(std::chrono::milliseconds(m.endAfter));
        holder->terminate();
    }

    // Over, and filed; then nothing records any more.
    const auto filedRow = filedAndNothingRecordsAfter();
    ASSERT_TRUE(filedRow);
    EXPECT_EQ(filedRow->isCall, m.call);
    if (m.call) {
        EXPECT_EQ(filedRow->activeApp, "Zoom");
    }
    EXPECT_NE(filedRow->silent, true);
    EXPECT_TRUE(controller.carriedFragments().empty());
    EXPECT_FALSE(std::filesystem::exists(support() / "fragments.json"));
    EXPECT_FALSE(controller.relaunch().loadMarker());
}

INSTANTIATE_TEST_SUITE_P(Seeds, EndDuringRestart, ::testing::Range(1u, 17u));

// A restart on another input asked for just after the recording ended (its call over before the
// switch came) starts nothing: the call is filed as the call it was, and nothing records after it.
TEST_F(TriggersOnPulse, ARestartAskedForAfterTheCallEndedStartsNothing) {
    auto options = testing::testOptions(dir_.path(), lines_);
    options.runningMeetingApp = []() -> std::optional<std::string> { return std::string("Zoom"); };
    options.notifier = &notifier_;
    options.restartDelay = std::chrono::milliseconds(40);
    auto& controller = make(options);
    controller.configureWatcher();
    controller.applyArmState();
    auto holder = daemon_.holdStream("zoom");
    ASSERT_TRUE(recording(true));
    speak("This is the call, before it ends.");
    holder->terminate();
    ASSERT_TRUE(waitFor([&] { return !controller.recorder() && !controller.startingCapture(); }));

    controller.restartCapture(std::nullopt);

    const auto filedRow = filedAndNothingRecordsAfter();
    ASSERT_TRUE(filedRow);
    EXPECT_TRUE(filedRow->isCall);
    EXPECT_EQ(filedRow->activeApp, "Zoom");
    EXPECT_TRUE(lines_.contains("capture: no recording running \u2014 nothing to restart")) << ::testing::PrintToString(lines_.lines());
}

// Under two-party consent the next app's call, right after a call's recording was stopped and
// while that recording is still being handed over, is announced, and consent starts it.
TEST_F(TriggersOnPulse, UnderTwoPartyConsentTheNextCallRightAfterAStopStartsOnConsent) {
    config_.consentMode = ConsentMode::twoParty;
    auto& controller = arm("Zoom");
    auto zoom = daemon_.holdStream("zoom");
    ASSERT_TRUE(waitFor([&] { return controller.pendingCallApp().has_value(); }));
    controller.startPendingCallRecording();
    ASSERT_TRUE(recording(true));
    const Uuid first = *controller.currentRecordID();
    speak("We agreed to record this call.");

    // The detector's end of the one call and start of the next, as it reports them at one poll.
    controller.handleCallEnded();
    controller.handleCallStarted("Google Meet (Chrome)");
    EXPECT_EQ(controller.pendingCallApp(), std::optional<std::string>("Google Meet (Chrome)"));
    controller.startPendingCallRecording();
    ASSERT_TRUE(waitFor([&] { return controller.recorder() && controller.currentRecordID() != first; }));
    EXPECT_TRUE(controller.recordingIsCall());
    ASSERT_TRUE(settled(first));
    EXPECT_EQ(row(first).status, RecordingRecord::Status::completed);
    controller.stopRecordingAndProcess(false);
}

// A call that ends while its recording is still on its way (one taken up again at a start, or
// one that came and went at once) is not recorded on: the recording stops as soon as it runs.
TEST_F(TriggersOnPulse, ACallThatEndsWhileItsRecordingStartsStopsItOnceItRuns) {
    auto& controller = arm("Zoom");
    controller.setRecordingIsCall(true);
    controller.startRecording(false, false);
    ASSERT_TRUE(controller.startingCapture());
    controller.handleCallEnded();
    ASSERT_TRUE(waitFor([&] { return lines_.contains("call ended \u2192 stopping recording"); }));
    EXPECT_TRUE(lines_.contains("startRecording: capturing into"));
    ASSERT_TRUE(waitFor([&] { return controller.workInFlight() == 0 && controller.processingJobs().empty(); }));
    EXPECT_FALSE(controller.recorder());
    EXPECT_FALSE(controller.state().isRecording());
    EXPECT_FALSE(controller.recordingIsCall());
    EXPECT_FALSE(controller.relaunch().loadMarker());

    // The next call records as any call does, and is not stopped by the earlier end.
    auto zoom = daemon_.holdStream("zoom");
    ASSERT_TRUE(recording(true));
    spin(quiet);
    EXPECT_TRUE(controller.state().isRecording());
    controller.stopRecordingAndProcess(false);
}

// Two calls one right after the other, of two meeting apps: the end of the first and the start
// of the second come at the same poll, the first still being handed over when the second starts;
// each is a recording of its own app. The first was resumed after a quit, so it has a held
// piece, which stays with it.
TEST_F(TriggersOnPulse, AnotherAppsCallRightAfterACallIsARecordingOfItsOwn) {
    arm("Zoom");
    auto zoom = daemon_.holdStream("zoom");
    ASSERT_TRUE(recording(true));
    speak("The first part of the first call.");
    ASSERT_TRUE(quit());
    controller_.reset();

    auto& controller = arm("Zoom");
    ASSERT_TRUE(recording(true));
    const Uuid zoomCall = *controller.currentRecordID();
    speak("The second part of the first call.");
    auto chromium = daemon_.holdStream("chromium");  // both hold the microphone: still the first call
    spin(quiet);
    EXPECT_EQ(*controller.currentRecordID(), zoomCall);
    zoom->terminate();
    ASSERT_TRUE(waitFor([&] { return controller.currentRecordID() && *controller.currentRecordID() != zoomCall; }));
    ASSERT_TRUE(recording(true));
    const Uuid chromeCall = *controller.currentRecordID();
    EXPECT_TRUE(lines_.contains("call detected: Google Meet (Chrome) \u2192 auto-recording (one-party consent)"));
    speak("This is the second call.");
    chromium->terminate();
    ASSERT_TRUE(filed(chromeCall));
    ASSERT_TRUE(filed(zoomCall));

    const auto rows = controller.history().records();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(row(zoomCall).activeApp, "Zoom");
    EXPECT_EQ(row(chromeCall).activeApp, "Google Meet (Chrome)");
    EXPECT_TRUE(lines_.contains("recovery: stitching 2 fragments"));
    EXPECT_FALSE(lines_.contains("recovery: filing"));
    EXPECT_EQ(row(zoomCall).audioPath, (support() / "captures" / zoomCall.string() / "meeting-mic.m4a").string());
}

// Under two-party consent a call during a recording started by hand waits for the user's
// consent before its other side is recorded, then joins the recording; the call's end does not
// end a recording the user started.
TEST_F(TriggersOnPulse, UnderTwoPartyConsentACallJoinsARecordingByHandOnlyOnConsent) {
    config_.consentMode = ConsentMode::twoParty;
    config_.captureSystemAudio = true;
    auto& controller = arm();
    ASSERT_TRUE(start());
    const Uuid id = *controller.currentRecordID();
    auto zoom = launchZoom({"--stream", "running"});
    ASSERT_TRUE(waitFor([&] { return controller.pendingCallApp() == std::optional<std::string>("Zoom"); }));
    EXPECT_TRUE(lines_.contains("call detected: Zoom \u2192 announcing for consent (two-party) to add it to the recording"));
    spin(quiet);
    EXPECT_FALSE(row(id).isCall);
    EXPECT_NE(row(id).activeApp, "Zoom");

    controller.startPendingCallRecording();
    EXPECT_FALSE(controller.pendingCallApp());
    ASSERT_TRUE(systemAudioFlows());
    EXPECT_EQ(*controller.currentRecordID(), id);
    EXPECT_TRUE(row(id).isCall);
    EXPECT_EQ(row(id).activeApp, "Zoom");

    zoom->terminate();
    spin(std::chrono::milliseconds(800));  // past the call detector's end and the watcher's debounce
    EXPECT_TRUE(controller.state().isRecording());
    EXPECT_EQ(*controller.currentRecordID(), id);
    speak("We agreed to record this part.");
    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(settled(id));
    EXPECT_EQ(row(id).status, RecordingRecord::Status::completed);
    EXPECT_TRUE(handedOver().systemAudioURL);
}

TEST_F(TriggersOnPulse, WithAutomaticRecordingOffNothingStarts) {
    config_.autoRecordOnMicActivation = false;
    auto& controller = arm();
    EXPECT_EQ(controller.state(), AppController::State::idle());
    auto other = daemon_.holdStream("arecord");
    auto zoom = daemon_.holdStream("zoom");
    controller.handleMicActivation();
    controller.handleCallStarted("Zoom");
    EXPECT_TRUE(nothingStarts());
    EXPECT_FALSE(controller.pendingCallApp());
    EXPECT_EQ(controller.state(), AppController::State::idle());
}

TEST_F(TriggersOnPulse, ProcessingShowsArmedOnceArmed) {
    config_.autoRecordOnMicActivation = false;
    auto& controller = arm();
    ASSERT_TRUE(start());
    const Uuid id = *controller.currentRecordID();
    speak("A short manual recording.");
    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(waitFor([&] { return controller.state() == AppController::State::processing(); }));
    auto config = controller.config();
    config.autoRecordOnMicActivation = true;
    controller.setConfig(config);
    controller.applyArmState();
    EXPECT_EQ(controller.state(), AppController::State::armed());
    ASSERT_TRUE(settled(id));
}

struct ActivationCase {
    std::string name;
    std::optional<std::string> meetingApp;
    std::vector<std::string> allowList;
    std::optional<std::string> frontmost;  // its bundle id
    bool starts;
};

class MicActivation : public TriggersOnPulse, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(MicActivation, StartsOnlyWithoutAMeetingAppAndForAnAllowedFrontmostApp) {
    const auto& c = GetParam();
    config_.autoRecordAppAllowlist = c.allowList;
    auto options = testing::testOptions(dir_.path(), lines_);
    options.runningMeetingApp = [c] { return c.meetingApp; };
    options.frontmostApp = [c] {
        ActiveAppContext context;
        context.bundleID = c.frontmost;
        if (c.frontmost) context.appName = "Editor";
        return context;
    };
    auto& controller = make(options);
    controller.handleMicActivation();
    if (c.starts) {
        ASSERT_TRUE(recording(false));
        controller.stopRecordingAndProcess(false);
    } else {
        EXPECT_TRUE(nothingStarts());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MicActivation,
    ::testing::Values(ActivationCase{"AnyAppWithoutAList", std::nullopt, {}, std::nullopt, true},
                      ActivationCase{"AListedApp", std::nullopt, {"org.example.Editor"}, "org.example.Editor", true},
                      ActivationCase{"AMeetingAppRuns", "Zoom", {}, "org.example.Editor", false},
                      ActivationCase{"AnAppNotListed", std::nullopt, {"org.example.Editor"}, "org.example.Viewer", false},
                      ActivationCase{"TheListIsCaseSensitive", std::nullopt, {"org.example.Editor"}, "org.example.editor",
                                     false},
                      ActivationCase{"NoFrontmostApp", std::nullopt, {"org.example.Editor"}, std::nullopt, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace mirelo
