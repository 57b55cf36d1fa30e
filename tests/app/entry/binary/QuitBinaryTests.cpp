#include "CallsFixture.h"

#include "core/sessions/RelaunchState.h"

namespace mirelo::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// How the recording the SIGTERM cuts off began.
enum class QuitStarted { call, byHand };

// What happens while the program quits.
enum class QuitMeanwhile {
    nothing,
    anotherAppsCallBegins,      // the call's app leaves, another app's call begins
    anotherProgramTakesTheMic,  // a program other than a meeting app takes the microphone
    aCallBegins,                // a meeting app begins a call (over before the next start)
};

struct QuitDuring {
    const char* name;
    QuitStarted started;
    QuitMeanwhile meanwhile;
};

void PrintTo(const QuitDuring& c, std::ostream* out) { *out << c.name; }

class QuitDuringARecording : public Calls, public ::testing::WithParamInterface<QuitDuring> {
protected:
    // The call detector polls every 50 ms and the microphone watcher waits as long, so what
    // begins while the program quits is told within the quit's wait.
    std::unique_ptr<ProgramRun> startPolling() const { return start({}, {{"MIRELO_DETECTOR_INTERVAL", "0.05"}}); }

    std::vector<fs::path> captures() const {
        std::vector<fs::path> found;
        std::error_code error;
        for (fs::directory_iterator it(support() / "captures", error); !error && it != fs::directory_iterator();
             it.increment(error))
            found.push_back(it->path());
        return found;
    }
};

// A SIGTERM during a recording carries it forward, and while the program quits nothing more is
// recorded, whatever begins meanwhile: the one piece is held with the meeting's marker, and the
// next start takes the meeting up again as one (or, when its call is over, files it as the call
// it was, the other app's call a recording of its own). A call that goes on is filed, once it
// ends, as one note holding both sides of both pieces.
TEST_P(QuitDuringARecording, RecordsNothingMoreAndKeepsTheMeetingOne) {
    const auto& c = GetParam();
    const bool call = c.started == QuitStarted::call;
    std::shared_ptr<ChildProcess> zoom;
    if (call) zoom = startZoom();
    auto first = startPolling();
    ASSERT_TRUE(waitUntilOffered());
    if (call) {
        ASSERT_TRUE(recordingBothSides(1)) << log();
    } else {
        ASSERT_EQ(run({"start-session", "standup"}).standardOutput, "Started Daily standup. Recording.\n");
        ASSERT_TRUE(waitUntil([&] { return logged("recorder: started into") && logged("startRecording: capturing into"); }))
            << log();
    }
    const auto started = RelaunchState(support()).loadMarker();
    ASSERT_TRUE(started);
    const std::string title = started->title;
    EXPECT_EQ(started->isCall, call);
    // The other side speaks before the quit, while the microphone hears nothing: the filed call
    // shows it was the first piece's.
    if (c.meanwhile == QuitMeanwhile::nothing) otherSideSpeaks();

    first->signal(SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return logged("relaunch: quitting with a recording live"); })) << log();
    std::shared_ptr<ChildProcess> other;
    switch (c.meanwhile) {
        case QuitMeanwhile::nothing: break;
        case QuitMeanwhile::anotherAppsCallBegins:
            zoom->terminate();
            other = startMeetingApp("chromium");
            break;
        case QuitMeanwhile::anotherProgramTakesTheMic: other = pulse->holdStream("parecord"); break;
        case QuitMeanwhile::aCallBegins: other = startMeetingApp("zoom"); break;
    }
    const auto ended = first->wait(seconds(20));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->terminationStatus, 0);

    // Nothing recorded from the quit on: one capture, held as the meeting's one piece.
    const std::string text = log();
    const auto quitAt = text.find("relaunch: quitting with a recording live");
    const std::string quitting = text.substr(quitAt);
    EXPECT_EQ(quitting.find("startRecording:"), std::string::npos) << quitting;
    EXPECT_EQ(quitting.find("recovery: filing"), std::string::npos) << quitting;
    EXPECT_EQ(quitting.find("the recorder still held"), std::string::npos) << quitting;
    EXPECT_TRUE(logged("app: the quit wait is over \u2014 ending now")) << quitting;
    EXPECT_EQ(captures().size(), 1u) << quitting;
    const RelaunchState relaunch(support());
    EXPECT_EQ(relaunch.loadFragments().size(), 1u);
    ASSERT_TRUE(relaunch.loadMarker());
    EXPECT_EQ(relaunch.loadMarker()->title, title);
    EXPECT_EQ(relaunch.loadMarker()->isCall, call);
    EXPECT_TRUE(rows().empty());

    if (c.meanwhile == QuitMeanwhile::aCallBegins) {
        other->terminate();
        ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() == 0; })) << "the call is over";
    }
    auto second = startPolling();
    ASSERT_TRUE(waitUntilOffered());
    if (c.meanwhile == QuitMeanwhile::anotherAppsCallBegins) {
        ASSERT_TRUE(waitUntil([&] { return logged("relaunch: the call 'Zoom call' ended while Mirelo was not running"); }))
            << log();
        ASSERT_TRUE(waitUntil([&] { return logged("call detected: Google Meet (Chrome) \u2192 auto-recording"); }))
            << log();
        ASSERT_TRUE(recordingBothSides(2)) << log();
        EXPECT_FALSE(logged("relaunch: resuming")) << log();
    } else {
        ASSERT_TRUE(waitUntil([&] { return logged("relaunch: resuming '" + title + "' with 1 fragment carried"); }))
            << log();
        ASSERT_TRUE(waitUntil([&] { return times("startRecording: capturing into") == 2; })) << log();
        EXPECT_FALSE(logged("recovery: filing")) << log();
    }
    if (c.meanwhile == QuitMeanwhile::nothing) {
        // The call goes on and ends: one note holds it all, stitched from the piece the quit
        // carried and the one recorded after the relaunch.
        ASSERT_TRUE(recordingBothSides(2)) << log();
        iSpeak();
        zoom->terminate();
        ASSERT_TRUE(callEnded()) << log();
        ASSERT_TRUE(filed(1)) << log();
        EXPECT_TRUE(logged("recovery: stitching 2 fragments")) << log();
        EXPECT_FALSE(logged("recovery: filing")) << log();
        FiledCall filed;
        ASSERT_NO_FATAL_FAILURE(expectOneFiledCall(filed));
        const auto firstWords =
            std::find_if(filed.mic.begin(), filed.mic.end(), [](double level) { return level > loud; });
        ASSERT_NE(firstWords, filed.mic.end()) << filed.levels();
        expectCopyHolds(filed, otherSideOnly(filed.mic, filed.system,
                                             static_cast<std::size_t>(firstWords - filed.mic.begin())));
    }
    EXPECT_TRUE(second->running());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuitDuringARecording,
    ::testing::Values(QuitDuring{"ACallThatGoesOn", QuitStarted::call, QuitMeanwhile::nothing},
                      QuitDuring{"ACallWhoseAppLeavesForAnotherAppsCall", QuitStarted::call,
                                 QuitMeanwhile::anotherAppsCallBegins},
                      QuitDuring{"ARecordingByHandWhenAnotherProgramTakesTheMicrophone", QuitStarted::byHand,
                                 QuitMeanwhile::anotherProgramTakesTheMic},
                      QuitDuring{"ARecordingByHandWhenACallBegins", QuitStarted::byHand, QuitMeanwhile::aCallBegins}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirelo::testing
