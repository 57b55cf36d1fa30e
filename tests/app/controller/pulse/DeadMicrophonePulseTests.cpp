/*
 * Runs the controller against a private audio daemon whose microphone delivers only silence, and
 * checks what it makes of that: the log line, the prompt, the notification, the last error and,
 * where a replacement exists, the switch to it. A table of cases describes the machine and the
 * expected outcome; SetUp turns the first half into daemon devices, configuration and scripted
 * probes, and one parameterised body checks the second half while moving time past the limits of
 * 20 s and 90 s. Two plain tests follow, one for a microphone that was heard and one for capture
 * writes that fail.
 */
#include "app/controller/pulse/SupervisionPulseFixture.h"

#include <sys/resource.h>

#include <csignal>

#include "app/capture/AudioInputDevices.h"

#include <algorithm>
#include <functional>
#include <map>

namespace mirelo {
namespace {

using testing::waitFor;

constexpr const char* first = "Test Microphone";
// The expected log lines, prompts and notifications spell this name out, so renaming the device
// means changing those strings too.
constexpr const char* second = "Second Microphone";

// One situation of a silent microphone and what the controller makes of it.
struct DeadMicCase {
    // Also the key by which withQuietCalls finds a case and the source of the test's name, so it
    // must stay unique even after everything but letters and digits is dropped.
    const char* what = "";
    // The machine.
    bool secondMicrophone = true;
    bool muted = false;
    bool audibleCall = false;
    bool quietCall = false;        // a call's system audio is recorded, nobody speaks on it
    bool aggregate = false;        // scripted: the daemon has no aggregates
    bool voiceProcessed = false;   // scripted: the daemon has no voice processing
    bool forced = false;           // the first microphone is the override
    // Lists both microphones as favourites, which makes the second one a candidate for a switch.
    bool favouriteBoth = false;
    // What follows.
    std::string logLine;
    QString title;                 // empty: no prompt
    // Unset means that the prompt must not have this button, since the value is compared with what
    // button() returns.
    std::optional<QString> primary;
    std::optional<QString> secondary;
    // Seconds after which the prompt closes by itself; unset means it must stay open until it is
    // clicked.
    std::optional<double> autoClose;
    std::optional<std::string> notification;
    // Unset is an expectation too: the controller must then hold no error at all.
    std::optional<std::string> lastError;
    bool switches = false;         // one piece carried, the capture restarted on the second microphone
};

// GoogleTest prints a parameter through this operator, so a failure names the case.
std::ostream& operator<<(std::ostream& out, const DeadMicCase& c) { return out << c.what; }

const QString micSettings = QStringLiteral("Mic Settings\u2026");
// Shared by the three kinds of switch. It has to be defined above the cases, because their lambdas
// run while that vector is being initialised and copy the text then.
const std::string switchedBody = "Mic is silent: 'Test Microphone' captured nothing \u2014 switched to 'Second Microphone' "
                                 "and kept recording.";

// A case with its description; `set` fills in the rest.
DeadMicCase deadMicCase(const char* what, const std::function<void(DeadMicCase&)>& set) {
    DeadMicCase c;
    c.what = what;
    set(c);
    return c;
}

const std::string notHearingBody = "Not hearing your mic: If you're muted, that's expected. Otherwise 'Test "
                                   "Microphone' isn't picking up sound \u2014 change it in Settings \u25B8 General.";

const std::vector<DeadMicCase> cases = {
    deadMicCase("muted",
                [](DeadMicCase& c) {
                    // Everything not set here keeps its default, so this case expects no prompt,
                    // no notification, no error and no switch.
                    c.muted = true;
                    c.logLine = "deadmic: 'Test Microphone' reports muted \u2014 normal posture, standing down";
                }),
    deadMicCase("an audible call",
                [](DeadMicCase& c) {
                    // The prompt is the only sign to the user: with the notification and the error
                    // left unset, the test requires both to be absent.
                    c.audibleCall = true;
                    c.logLine = "deadmic: 'Test Microphone' reads digital zero while the call is audible \u2014 "
                                "muted, not dead; standing down";
                    c.title = "Not hearing your mic";
                    c.secondary = micSettings;
                    c.autoClose = 15;
                }),
    deadMicCase("an aggregate owns it",
                [](DeadMicCase& c) {
                    // No favourites are set here, so the replacement is the device that the
                    // scripted aggregate probe returns.
                    c.aggregate = true;
                    c.logLine = "deadmic: 'Test Microphone' is silent because aggregate 'Second Microphone' owns it "
                                "\u2014 switching to 'Second Microphone'";
                    c.title = "Switched microphone";
                    c.secondary = micSettings;
                    c.autoClose = 15;
                    c.notification = switchedBody;
                    c.switches = true;
                }),
    deadMicCase("voice processing",
                [](DeadMicCase& c) {
                    c.voiceProcessed = true;
                    c.favouriteBoth = true;
                    // Ends in the middle of the message because the log is searched for a part of
                    // a line; the transport that follows is left open.
                    c.logLine = "deadmic: 'Test Microphone' is silent because a call app holds it in "
                                "echo-cancellation mode (transport=";
                    c.title = "Switched microphone";
                    c.secondary = micSettings;
                    c.autoClose = 15;
                    c.notification = switchedBody;
                    c.switches = true;
                }),
    deadMicCase("a forced input",
                [](DeadMicCase& c) {
                    c.forced = true;
                    // The second microphone is a favourite here as well, which shows that a forced
                    // input is kept even when a replacement could be had.
                    c.favouriteBoth = true;
                    c.logLine = "deadmic: 'Test Microphone' (forced input) is silent \u2014 likely muted; alerting, "
                                "not switching";
                    c.title = "Not hearing your mic";
                    c.primary = QStringLiteral("Open Mic Settings");
                    c.autoClose = 20;
                    c.notification = notHearingBody;
                    c.lastError = "'Test Microphone' is silent \u2014 you may be muted, or it isn't picking up sound. "
                                  "Change it in Settings \u25B8 General.";
                }),
    deadMicCase("another favourite",
                [](DeadMicCase& c) {
                    c.favouriteBoth = true;
                    c.logLine = "deadmic: switching to 'Second Microphone' and restarting the capture";
                    c.title = "Mic was silent";
                    c.secondary = micSettings;
                    c.autoClose = 15;
                    c.notification = switchedBody;
                    c.switches = true;
                }),
    deadMicCase("no other input",
                [](DeadMicCase& c) {
                    c.secondMicrophone = false;
                    c.logLine = "deadmic: 'Test Microphone' is silent and no other input is available \u2014 alerting";
                    c.title = "Mic is silent";
                    c.primary = QStringLiteral("Open Mic Settings");
                    // With autoClose left unset, this prompt has to stay until its button is
                    // clicked.
                    c.notification = notHearingBody;
                    c.lastError = "'Test Microphone' is capturing silence and no other input is available.";
                }),
};

// The cases whose prompts speak of the other side of a call, again during a call whose system
// audio is recorded but quiet.
std::vector<DeadMicCase> withQuietCalls(std::vector<DeadMicCase> all) {
    // These texts must match descriptions in the table, since the search result is used without a
    // check for a miss.
    for (const char* what : {"a forced input", "another favourite", "no other input"}) {
        const auto found = std::find_if(all.begin(), all.end(), [&](const DeadMicCase& c) { return c.what == std::string(what); });
        // The copy is taken before push_back, which may move the vector's elements and leave the
        // iterator dangling. Each round searches again for the same reason.
        DeadMicCase call = *found;
        call.what = what == std::string("a forced input")      ? "a forced input during a call"
                    : what == std::string("another favourite") ? "another favourite during a call"
                                                               : "no other input during a call";
        call.quietCall = true;
        all.push_back(call);
    }
    return all;
}

// Builds the machine of one case and brings the capture to the point where only the passing of
// time is left to the test body.
class DeadMicrophone : public testing::SupervisedController, public ::testing::WithParamInterface<DeadMicCase> {
protected:
    void SetUp() override {
        const DeadMicCase& c = GetParam();
        // Devices, mute state and configuration all come before make(), which writes the
        // configuration to disk and creates the controller. launchMeetingApp() belongs here as
        // well because it turns system audio on in that configuration.
        if (c.secondMicrophone) daemon_.addMicrophone("mic2", second);
        if (c.muted) daemon_.pactl("set-source-mute mic 1");
        if (c.audibleCall || c.quietCall) launchMeetingApp();
        if (c.favouriteBoth) config_.favoriteInputUIDs = {"mic", "mic2"};
        if (c.forced) config_.overrideInputUID = "mic";

        auto options = supervisedOptions();
        // The probes are replaced in the options, before the controller is built from them.
        if (c.aggregate)
            options.captureProbes.liveAggregate = [this](const AudioInputDevice&) { return device("mic2"); };
        if (c.voiceProcessed)
            options.captureProbes.looksVoiceProcessed = [](const AudioInputDevice& d) { return d.uid == "mic"; };
        auto& controller = make(options);
        controller.onOpenSettings = [this] { ++settingsOpened_; };
        // Only the audible case marks the recording as a call; the quiet one has just the running
        // meeting app and its recorded system audio.
        if (c.audibleCall) controller.setRecordingIsCall(true);
        ASSERT_TRUE(start());
        // Each expectation assumes that the first microphone is being recorded, so a start on
        // another device ends the test here.
        ASSERT_EQ(controller.recorder()->device().uid, "mic");
        // Buffers are enough for a quiet call; they show that the other side is recorded though
        // nothing is heard on it.
        if (c.quietCall) {
            ASSERT_TRUE(systemAudioFlows());
        }
        if (c.audibleCall) {
            ASSERT_TRUE(systemAudioFlows());
            // Played into the speakers and not into the microphone's feed, so the system track
            // becomes audible while the microphone stays silent.
            speak("We can hear you fine, carry on.", testing::PulseDaemon::speakers, "en+f3");
            // Without this wait the 20 s check could run before the speech was noticed, and the
            // case would be judged as a quiet call.
            ASSERT_TRUE(waitFor([&] { return controller.systemCapturer()->lastAudibleAt().has_value(); }));
        }
    }

    int settingsOpened_ = 0;
};

TEST_P(DeadMicrophone, IsExplainedAndReplacedWhereItCanBe) {
    const DeadMicCase& c = GetParam();
    auto& controller = *controller_;
    // The two steps bracket the limit: at 19.9 s nothing may be logged, and 0.2 s later, at 20.1
    // s, the verdict must be there.
    elapse(19.9);
    EXPECT_EQ(lines_.count("deadmic: "), 0) << "not before 20 s";
    // Started before the step that brings the prompt up, so that its closing time can be measured
    // further down.
    startPromptClock();
    elapse(0.2);
    ASSERT_TRUE(lines_.contains(c.logLine)) << ::testing::PrintToString(lines_.lines());

    if (c.title.isEmpty()) {
        EXPECT_EQ(prompts_.panel(), nullptr);
    } else {
        EXPECT_EQ(promptTitle(), c.title);
        EXPECT_EQ(button("primaryButton"), c.primary);
        EXPECT_EQ(button("secondaryButton"), c.secondary);
    }
    // A recording of the microphone alone has no other side to speak of.
    const bool otherSide = c.audibleCall || c.quietCall;
    // Bodies that follow from the title alone. "Not hearing your mic" is missing because an
    // audible call and a forced input share that title with different texts; those two are checked
    // by their flags below.
    const std::map<QString, QString> bodies = {
        {"Switched microphone", "'Test Microphone' went silent \u2014 a call app had claimed it for echo "
                                "cancellation. Recording from 'Second Microphone' instead and kept going."},
        {"Mic was silent", "'Test Microphone' captured nothing \u2014 switched to 'Second Microphone' and kept "
                           "recording."},
        {"Mic is silent",
         otherSide ? "'Test Microphone' is capturing nothing and no other input is available. The other side of a "
                     "call is still being recorded."
                   : "'Test Microphone' is capturing nothing and no other input is available. The recording goes "
                     "on, but it has no other audio: it holds only silence until 'Test Microphone' picks up sound."},
    };
    if (bodies.contains(c.title)) {
        EXPECT_EQ(promptBody(), bodies.at(c.title));
    }
    const QString forcedBody =
        otherSide ? "If you're muted, that's expected \u2014 the other side of the call is still being recorded. If "
                    "you're not, 'Test Microphone' (your chosen input) isn't picking up any sound, so pick a different "
                    "one."
                  : "If you're muted, that's expected \u2014 this recording has no other audio, so it stays silent "
                    "until you unmute. If you're not, 'Test Microphone' (your chosen input) isn't picking up any "
                    "sound, so pick a different one.";
    const QString callBody = "If you're muted, that's expected \u2014 the other side of the call is still being "
                             "recorded, and your own side resumes the moment you unmute. If you're not muted, 'Test "
                             "Microphone' isn't picking anything up, so pick a different input.";
    if (c.forced) {
        EXPECT_EQ(promptBody(), forcedBody);
    }
    if (c.audibleCall) {
        EXPECT_EQ(promptBody(), callBody);
    }
    // Compared as optionals, so a case without an expected error fails if one is set.
    EXPECT_EQ(controller.lastError(), c.lastError);

    if (c.notification) {
        ASSERT_TRUE(bench_.delivered(1));
        // The whole list is compared, so a second notification would fail the case as well.
        EXPECT_EQ(notifications(), std::vector<std::string>{*c.notification});
    } else {
        // Absence cannot be waited for, so a late notification is given 100 ms to arrive.
        testing::spin(std::chrono::milliseconds(100));
        EXPECT_TRUE(notifications().empty());
    }

    if (c.switches) {
        // One piece held, the capture again after the restart delay, on the other input.
        ASSERT_TRUE(waitFor([&] { return controller.carriedFragments().size() == 1 && controller.recorder(); }));
        EXPECT_EQ(controller.recorder()->device().uid, "mic2");
        // The silent input is remembered as dead, which is the state the controller must hold
        // after leaving it.
        EXPECT_EQ(controller.deadInputUIDs(), std::set<std::string>{"mic"});
        EXPECT_TRUE(controller.relaunch().loadMarker());
    } else {
        EXPECT_EQ(controller.recorder()->device().uid, "mic");
        EXPECT_TRUE(controller.carriedFragments().empty());
    }

    if (!c.title.isEmpty()) {
        const auto closedAfter = secondsUntilClosed();
        if (c.autoClose) {
            ASSERT_TRUE(closedAfter) << "closes by itself";
            // Only a lower bound with half a second of slack: a prompt meant to last 15 s may not
            // close before 14.5 s.
            EXPECT_GE(*closedAfter, *c.autoClose - 0.5);
        } else {
            EXPECT_EQ(closedAfter, std::nullopt);
            // The button is tried only on the prompt that stays, since the others have closed by
            // now.
            click("primaryButton");
            EXPECT_EQ(settingsOpened_, 1);
        }
    }

    // The test ran once for this capture: a silent microphone does not prompt again.
    const int prompted = lines_.count("deadmic: ");
    if (!c.switches) {
        // Goes well past both the 20 s and the 90 s limit, so a repeated check or a replacement's
        // report would show up as a new line.
        elapse(100);
        EXPECT_EQ(lines_.count("deadmic: "), prompted);
        // The warning was about that capture: it goes when the capture ends.
        EXPECT_EQ(controller.lastError(), c.lastError);
        controller.stopRecordingAndProcess(false);
        EXPECT_EQ(controller.lastError(), std::nullopt);
        return;
    }
    // The replacement, silent too, is reported after 90 s and never switched away from.
    elapse(89);
    // Brackets the second limit: after 89 s the count is unchanged, and after another 1.2 s, 90.2
    // s in all, the report must be there.
    EXPECT_EQ(lines_.count("deadmic: "), prompted);
    elapse(1.2);
    EXPECT_TRUE(lines_.contains("deadmic: replacement 'Second Microphone' still silent after 90s (transport="));
    EXPECT_EQ(promptTitle(), "Still not hearing you");
    // Among the switching cases only "another favourite during a call" has another side, so it
    // alone takes the first text.
    EXPECT_EQ(promptBody(), otherSide ? "'Second Microphone' hasn't picked up any sound yet. If you're muted, "
                                        "that's expected \u2014 the other side of the call is being recorded either "
                                        "way."
                                      : "'Second Microphone' hasn't picked up any sound yet. If you're muted, "
                                        "that's expected \u2014 this recording has no other audio, so it stays "
                                        "silent until you unmute.");
    EXPECT_EQ(button("secondaryButton"), micSettings);
    click("secondaryButton");
    // Exactly one, because every switching case had a first prompt that closed by itself without a
    // click.
    EXPECT_EQ(settingsOpened_, 1);
    // Leaves time for an unwanted second switch, which would change the device, the number of
    // pieces or the number of notifications checked next.
    testing::spin(std::chrono::milliseconds(200));
    EXPECT_EQ(controller.recorder()->device().uid, "mic2");
    EXPECT_EQ(controller.carriedFragments().size(), 1u);
    EXPECT_EQ(notifications().size(), 1u);
}

// Runs the seven table cases and the three quiet-call copies.
INSTANTIATE_TEST_SUITE_P(Tree, DeadMicrophone, ::testing::ValuesIn(withQuietCalls(cases)),
                         [](const ::testing::TestParamInfo<DeadMicCase>& info) {
                             std::string name;
                             // GoogleTest allows no spaces in test names, so "a forced input"
                             // becomes "aforcedinput".
                             for (const char ch : std::string(info.param.what))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

// The same base without a parameter, for tests that run once through TEST_F.
class LiveMicrophone : public testing::SupervisedController {};

TEST_F(LiveMicrophone, ThatHeardAnythingIsNeverTakenForDead) {
    daemon_.addMicrophone("mic2", second);
    // With a second favourite at hand a mistaken verdict could lead to a switch, so the unchanged
    // device below means something.
    config_.favoriteInputUIDs = {"mic", "mic2"};
    auto& controller = make(supervisedOptions());
    ASSERT_TRUE(start());
    speak("Testing, one, two.");
    // Time moves on only once the recorder has registered the speech; otherwise the microphone
    // could still count as silent at 20 s.
    ASSERT_TRUE(waitFor([&] { return controller.recorder()->peakLevel() >= 0.0005f; }));
    // Past both limits, 20 s for the first microphone and 90 s for a replacement.
    elapse(120);
    EXPECT_EQ(lines_.count("deadmic: "), 0);
    EXPECT_EQ(controller.recorder()->device().uid, "mic");
    EXPECT_EQ(prompts_.panel(), nullptr);
}

TEST_F(LiveMicrophone, FailedWritesAreReportedOncePerCapture) {
    auto& controller = make(supervisedOptions());
    ASSERT_TRUE(start());
    // Files may not grow past 64 KiB for a moment: the capture's writes fail (EFBIG).
    struct sigaction ignore {};
    // By default SIGXFSZ ends the process; when it is ignored, the write returns an error that the
    // recorder can count.
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without privileges.
    tight.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    // Kept in a variable and asserted only after the restore, because a failed ASSERT returns at
    // once and would leave the limit in force for the whole process.
    const bool failed = waitFor([&] { return controller.recorder()->failedWriteCount() > 0; });
    // The limit goes back before the signal handler; the other way round, a write in between could
    // end the process.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    ASSERT_TRUE(failed);

    elapse(1.1);
    ASSERT_TRUE(controller.lastError());
    // A search from the right that starts at position 0 can only match there, so this tests the
    // prefix; the reason after it is left open.
    EXPECT_EQ(controller.lastError()->rfind("Recording could not be saved: ", 0), 0u) << *controller.lastError();
    controller.openLiveTranscript();  // another line takes its place
    elapse(5);
    // The other message is still there after 5 s, so the failed writes were not reported a second
    // time.
    EXPECT_EQ(controller.lastError(), "No live transcript yet \u2014 it appears a few seconds into a recording.");
}

}  // namespace
}  // namespace mirelo
