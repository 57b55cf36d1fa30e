#include "CallsFixture.h"

namespace mirelo::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

struct CutOffCall {
    const char* name;
    // The recording was started by hand and the call joined it a few seconds later (its other
    // side starts that much later in the first piece); else the call started the recording.
    bool joinedLater;
};

void PrintTo(const CutOffCall& c, std::ostream* out) { *out << c.name; }

// A call whose other side and microphone hear the same beeps: a sink plays into both at once.
// What is filed is transcribed by a stand-in: the tracks are the matter here, not their words.
class CallTracksInStep : public Calls, public ::testing::WithParamInterface<CutOffCall> {
protected:
    CallTracksInStep() {
        useStandInTranscriber();
        pulse->pactl(std::string("load-module module-combine-sink sink_name=both slaves=") + PulseDaemon::micFeed + "," +
                     PulseDaemon::speakers);
        // Each beep with half a second of quiet before and after it, so that every one stands
        // apart (onsets are told apart when more than half a second lies between them).
        AudioTools::synth(beep(), 48000, 1, 0.3, "sine 880 vol 0.5 pad 0.5 0.5");
    }
    fs::path beep() const { return dir.path() / "beep.wav"; }
    void bothSidesBeep() const { pulse->play(beep(), "both"); }
};

// Beeps heard by both sides before the run is cut off by a quit's SIGTERM, after the next start
// takes the recording up again, after that run is cut off by a crash's SIGKILL and after the
// start after it takes the recording up once more: in the call's two tracks each beep begins at
// the same moment, within one of the quarter-second frames its levels are read in (the test's
// sound server itself puts up to a tenth of a second between the two sides).
TEST_P(CallTracksInStep, AfterTheRunIsCutOffAndTakenUpAgain) {
    const CutOffCall& c = GetParam();
    std::shared_ptr<platform::foundation::ChildProcess> zoom;
    std::unique_ptr<ProgramRun> program = start();
    ASSERT_TRUE(waitUntilOffered());
    if (c.joinedLater) {
        ASSERT_EQ(run({"start-session", "standup"}).standardOutput, "Started Daily standup. Recording.\n");
        ASSERT_TRUE(waitUntil([&] { return logged("recorder: started into"); })) << log();
        bothSidesBeep();
        zoom = startZoom();
        ASSERT_TRUE(waitUntil([&] { return logged("call detected: Zoom \u2192 adding it to the recording in progress"); },
                              seconds(60)))
            << log();
    } else {
        zoom = startZoom();
    }
    ASSERT_TRUE(recordingBothSides(1)) << log();
    bothSidesBeep();
    bothSidesBeep();
    int pieces = 1;
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "terminated" : "killed");
        program->signal(signal);
        ASSERT_TRUE(program->wait(seconds(20)));
        program = start();
        ASSERT_TRUE(waitUntilOffered());
        ASSERT_TRUE(waitUntil([&] { return times("relaunch: resuming '") == pieces; })) << log();
        ++pieces;
        ASSERT_TRUE(recordingBothSides(pieces)) << log();
        bothSidesBeep();
        bothSidesBeep();
    }
    if (c.joinedLater) {
        // The session's recording ends with the session; the call goes on as one of its own.
        ASSERT_EQ(run({"end-session"}).terminationStatus, 0);
        ASSERT_TRUE(recordingBothSides(pieces + 1)) << log();
        bothSidesBeep();
    }
    zoom->terminate();
    ASSERT_TRUE(callEnded()) << log();
    const std::size_t recordings = c.joinedLater ? 2 : 1;
    ASSERT_TRUE(filed(recordings)) << log();
    EXPECT_TRUE(logged("recovery: stitching 3 fragments")) << log();

    auto all = rows();
    ASSERT_EQ(all.size(), recordings) << log();
    // The recording cut off and taken up again is the first.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.recordedAt < b.recordedAt; });
    ASSERT_TRUE(all.front().captureDir);
    const fs::path folder(*all.front().captureDir);
    const auto mic = AudioTools::onsets(folder / "meeting-mic.m4a");
    const auto system = AudioTools::onsets(folder / "meeting-system.m4a");
    const std::size_t heard = 2 * static_cast<std::size_t>(pieces) + (c.joinedLater ? 1 : 0);
    ASSERT_EQ(mic.size(), heard) << ::testing::PrintToString(mic);
    // The first beep of a call joined later came before the other side was recorded (unless a
    // meeting app ran somewhere on the machine from the start: another test's stand-in).
    ASSERT_TRUE(system.size() == heard || (c.joinedLater && system.size() == heard - 1))
        << ::testing::PrintToString(system);
    const std::size_t skipped = heard - system.size();
    for (std::size_t i = 0; i < system.size(); ++i)
        EXPECT_NEAR(system[i], mic[i + skipped], quarter)
            << "beep " << i + 1 << ": mic " << ::testing::PrintToString(mic) << " system " << ::testing::PrintToString(system);
    EXPECT_TRUE(program->running());
}

INSTANTIATE_TEST_SUITE_P(Ways, CallTracksInStep,
                         ::testing::Values(CutOffCall{"CallCutOff", false}, CutOffCall{"CallJoinedLaterCutOff", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirelo::testing
