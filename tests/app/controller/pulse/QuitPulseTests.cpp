#include "app/controller/pulse/ControllerPulseFixture.h"

#include <random>

#include "core/sessions/RelaunchState.h"

namespace mirelo {
namespace {

using platform::foundation::ChildProcess;
using testing::spin;
using testing::waitFor;

// How the recording the quit cuts off began.
enum class QuitRecordingKind { byHand, call, microphoneUse };

// Where in the recording the quit comes: right after a capture's stop (the piece still being
// handed over), once the piece is held, in the pause of a restart on another input (its next
// piece not yet asked for), or once that next piece runs.
enum class QuitMoment { atTheStop, onceHeld, inASwitchsPause, afterASwitch };

// What asks for a recording while the program quits.
struct QuitAsks {
    bool otherProgramTakesTheMicrophone = false;  // a real stream: the microphone watcher tells
    bool meetingAppBeginsACall = false;           // a real stream: the call detector tells
    bool microphoneTold = false;                  // the watcher's report, as it arrives
    bool callTold = false;                        // the detector's report of another app's call
    bool userStarts = false;                      // the popover's record button
};

struct QuitCase {
    QuitRecordingKind kind;
    QuitMoment moment;
    QuitAsks asks;
    int switchPause;  // ms

    std::string text() const {
        const char* kinds[] = {"a recording by hand", "a call", "a recording the microphone's use started"};
        const char* moments[] = {"at the stop", "once the piece is held", "in an input switch's pause",
                                 "after an input switch"};
        std::string asked;
        const auto add = [&](bool on, const char* what) {
            if (on) asked += std::string(asked.empty() ? "" : ", ") + what;
        };
        add(asks.otherProgramTakesTheMicrophone, "another program takes the microphone");
        add(asks.meetingAppBeginsACall, "another meeting app begins a call");
        add(asks.microphoneTold, "the microphone's use is told");
        add(asks.callTold, "another app's call is told");
        add(asks.userStarts, "the user starts a recording");
        return std::string(kinds[static_cast<int>(kind)]) + ", quit " + moments[static_cast<int>(moment)] +
               " (switch pause " + std::to_string(switchPause) + " ms); meanwhile " + asked;
    }
};

// Case `index` of every kind of recording quit at every moment (kinds × moments), with what asks
// for a recording meanwhile drawn from a fixed seed.
QuitCase drawQuitCase(unsigned index) {
    std::mt19937 random(index + 1);
    QuitCase c;
    c.kind = static_cast<QuitRecordingKind>(index % 3);
    c.moment = static_cast<QuitMoment>(index / 3 % 4);
    c.switchPause = 20 + static_cast<int>(random() % 300);
    do {
        c.asks.otherProgramTakesTheMicrophone = random() % 2 == 0;
        c.asks.meetingAppBeginsACall = random() % 2 == 0;
        c.asks.microphoneTold = random() % 2 == 0;
        c.asks.callTold = random() % 2 == 0;
        c.asks.userStarts = random() % 3 == 0;
    } while (!c.asks.otherProgramTakesTheMicrophone && !c.asks.meetingAppBeginsACall && !c.asks.microphoneTold &&
             !c.asks.callTold && !c.asks.userStarts);
    return c;
}

class NothingStartsWhileQuitting : public testing::ControllerOnPulse, public ::testing::WithParamInterface<unsigned> {
protected:
    NothingStartsWhileQuitting() {
        config_.autoRecordOnMicActivation = true;
        config_.consentMode = ConsentMode::oneParty;
        // Noise plays into the microphone all along, so that every piece holds sound however
        // short it is.
        ChildProcess::Launch launch;
        launch.executable = "/usr/bin/pacat";
        launch.arguments = {"--playback", "-d", testing::PulseDaemon::micFeed, "--raw", "--format=s16le", "--channels=1",
                            "--volume=32768", "/dev/urandom"};
        launch.environment = platform::foundation::Environment::process().all();
        launch.environment["PULSE_SERVER"] = daemon_.server();
        noise_ = ChildProcess::launch(launch, [](ChildProcess::Outcome) {});
    }
    ~NothingStartsWhileQuitting() override { noise_->terminate(); }
    AppController& arm(const QuitCase& c) {
        auto options = testing::testOptions(dir_.path(), lines_);
        // A call's meeting app runs; the streams posing as other programs are no running program.
        options.runningMeetingApp = [call = c.kind == QuitRecordingKind::call]() -> std::optional<std::string> {
            return call ? std::optional<std::string>("Zoom") : std::nullopt;
        };
        options.restartDelay = std::chrono::milliseconds(c.switchPause);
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
    std::shared_ptr<ChildProcess> noise_;
    // Until the capture running has heard the noise, so that its piece holds audio.
    bool heard() {
        return waitFor([&] { return controller_->recorder() && controller_->recorder()->peakLevel() > 0.01f; });
    }
    void ask(const QuitAsks& asks, std::vector<std::shared_ptr<ChildProcess>>& streams) {
        AppController& controller = *controller_;
        if (asks.otherProgramTakesTheMicrophone) streams.push_back(daemon_.holdStream("parecord"));
        if (asks.meetingAppBeginsACall) streams.push_back(daemon_.holdStream("chromium"));
        if (asks.microphoneTold) controller.handleMicActivation();
        if (asks.callTold) controller.handleCallStarted("Google Meet (Chrome)");
        if (asks.userStarts) controller.startRecording(false, false);
    }
};

// Whatever asks for a recording while the program quits, and wherever in the recording the quit
// comes (an input switch's pieces among them), nothing is recorded from the quit on: the
// meeting's pieces stay held with its marker, and the next launch takes it up again as one
// meeting.
TEST_P(NothingStartsWhileQuitting, AndTheMeetingCarriedForwardStaysOne) {
    const QuitCase c = drawQuitCase(GetParam());
    SCOPED_TRACE(c.text());
    const bool isCall = c.kind == QuitRecordingKind::call;
    auto& first = arm(c);
    std::shared_ptr<ChildProcess> holder;
    if (c.kind == QuitRecordingKind::byHand) {
        ASSERT_TRUE(start());
    } else {
        holder = daemon_.holdStream(isCall ? "zoom" : "arecord");
        ASSERT_TRUE(recording(isCall));
    }
    ASSERT_TRUE(heard());
    std::size_t pieces = 1;
    if (c.moment == QuitMoment::afterASwitch) {
        const auto before = first.currentRecordID();
        first.restartCapture(std::nullopt);
        ASSERT_TRUE(waitFor([&] { return first.recorder() && first.currentRecordID() != before; }));
        ASSERT_TRUE(heard());
        pieces = 2;
    }
    const auto marker = first.relaunch().loadMarker();
    ASSERT_TRUE(marker);

    // The quit, as the program's: a capture's stop that carries its piece forward (the switch's
    // own, in its pause), then the quit wait.
    if (c.moment == QuitMoment::inASwitchsPause)
        first.restartCapture(std::nullopt);
    else
        first.stopRecordingAndProcess(true);
    // What the program's quit waits for when no capture runs (a switch's pause).
    EXPECT_TRUE(first.carryingForward());
    const std::size_t quitAt = lines_.lines().size();
    auto over = std::make_shared<bool>(false);
    first.prepareForRelaunch([over] { *over = true; });
    std::vector<std::shared_ptr<ChildProcess>> streams;
    if (c.moment == QuitMoment::onceHeld) {
        ASSERT_TRUE(waitFor([&] { return first.carriedFragments().size() == pieces; }));
    }
    ask(c.asks, streams);
    ASSERT_TRUE(waitFor([&] { return *over && first.workInFlight() == 0; }));
    spin(std::chrono::milliseconds(400));  // past the switch's pause and the detectors' reports

    const auto all = lines_.lines();
    const std::vector<std::string> sinceQuit(all.begin() + static_cast<std::ptrdiff_t>(quitAt), all.end());
    for (const auto& line : sinceQuit) {
        EXPECT_EQ(line.find("startRecording:"), std::string::npos) << line;
        EXPECT_EQ(line.find("recovery: filing"), std::string::npos) << line;
        EXPECT_EQ(line.find("the recorder still held"), std::string::npos) << line;
    }
    if (c.asks.userStarts) {
        EXPECT_TRUE(lines_.contains("relaunch: quitting \u2014 no recording is started now"))
            << ::testing::PrintToString(sinceQuit);
    }
    EXPECT_FALSE(first.recorder());
    EXPECT_FALSE(first.startingCapture());
    EXPECT_FALSE(first.carryingForward());
    EXPECT_EQ(first.carriedFragments().size(), pieces) << ::testing::PrintToString(sinceQuit);
    EXPECT_EQ(first.relaunch().loadMarker(), marker);
    EXPECT_EQ(first.relaunch().loadFragments().size(), pieces);
    EXPECT_TRUE(first.history().records().empty());
    controller_.reset();

    // The next launch, with the microphone held as before the quit: the meeting goes on, and is
    // filed as one.
    for (const auto& stream : streams) stream->terminate();
    ASSERT_TRUE(waitFor([&] { return daemon_.sourceOutputCount() == (holder ? 1 : 0); }));
    lines_.clear();
    auto& next = arm(c);
    ASSERT_TRUE(waitFor([&] { return lines_.contains("relaunch: resuming"); })) << ::testing::PrintToString(lines_.lines());
    ASSERT_TRUE(recording(isCall));
    const auto id = *next.currentRecordID();
    ASSERT_TRUE(heard());
    next.stopRecordingAndProcess(false);
    ASSERT_TRUE(settled(id));
    EXPECT_TRUE(lines_.contains("recovery: stitching " + std::to_string(pieces + 1) + " fragments"))
        << ::testing::PrintToString(lines_.lines());
    EXPECT_FALSE(lines_.contains("recovery: filing"));
    ASSERT_EQ(next.history().records().size(), 1u) << ::testing::PrintToString(lines_.lines());
    EXPECT_EQ(row(id).status, RecordingRecord::Status::completed);
    EXPECT_EQ(row(id).isCall, isCall);
}

INSTANTIATE_TEST_SUITE_P(Cases, NothingStartsWhileQuitting, ::testing::Range(0u, 12u));

}  // namespace
}  // namespace mirelo
