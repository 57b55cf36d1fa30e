#include "CallsFixture.h"

#include <random>

namespace mirelo::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// Where in the joining of a call's pieces a run was ended: as the call's end stopped the
// recording, as the stitching began, while the stitched microphone track or the other side's
// was being written.
enum class Moment { stopped, stitching, writingMic, writingSystem };

struct StitchKill {
    Moment moment;
    int signal;
};

std::string stitchKillsText(bool finalStop, const std::vector<StitchKill>& kills) {
    static const char* const names[] = {"as the call's end stopped it", "as its stitching began",
                                        "while writing meeting-mic.m4a", "while writing meeting-system.m4a"};
    std::string text = finalStop ? "a call stopped by its end" : "a call that ended while Mirelo was down";
    for (const auto& kill : kills)
        text += std::string(", then ") + (kill.signal == SIGKILL ? "killed " : "terminated ") +
                names[static_cast<int>(kill.moment)];
    return text;
}

class CallCutOffWhileStitched : public Calls, public ::testing::WithParamInterface<unsigned> {
protected:
    // Ends the run when the moment comes (Calls::endWhen).
    bool endAt(ProgramRun& run, const StitchKill& kill) const {
        const int stops = times("call ended \u2192 stopping recording");
        const int stitches = times("recovery: stitching ");
        const auto come = [&] {
            switch (kill.moment) {
                case Moment::stopped: return times("call ended \u2192 stopping recording") > stops;
                case Moment::stitching: return times("recovery: stitching ") > stitches;
                case Moment::writingMic: return staged(".meeting-mic.m4a.filing-");
                case Moment::writingSystem: return staged(".meeting-system.m4a.filing-");
            }
            return false;
        };
        return endWhen(run, come, kill.signal);
    }
};

// A call in two pieces (the program terminated halfway and started again), whose pieces are
// being joined when the program ends (a quit's SIGTERM or a crash's SIGKILL): at the call's
// final stop, or when the next start files them because the call ended while Mirelo was down.
// Each later start joins them again, and may itself be ended at any moment of that. The kill
// points are drawn from a fixed seed. At last one note holds both pieces and both sides, of the
// call's app; nothing is recorded after the call, and no piece is left listed.
TEST_P(CallCutOffWhileStitched, IsFiledWholeAtTheNextStart) {
    std::mt19937 random(GetParam());
    const bool finalStop = random() % 2 == 0;
    std::vector<StitchKill> kills;
    for (int i = 0, count = 1 + static_cast<int>(random() % 2); i < count; ++i) {
        // Only the first run stops the call; later ones join what it left.
        const int first = finalStop && i == 0 ? 0 : 1;
        kills.push_back({static_cast<Moment>(first + static_cast<int>(random() % (4 - first))),
                         random() % 2 == 0 ? SIGKILL : SIGTERM});
    }
    SCOPED_TRACE(stitchKillsText(finalStop, kills));

    auto zoom = startMeetingApp("zoom");
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(recordingBothSides(1)) << log();
    otherSideSpeaks();
    first->signal(SIGTERM);
    ASSERT_TRUE(first->wait(seconds(20)));
    std::unique_ptr<ProgramRun> run = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(waitUntil([&] { return logged("relaunch: resuming 'Zoom call' with 1 fragment carried"); })) << log();
    ASSERT_TRUE(recordingBothSides(2)) << log();
    iSpeak();
    if (finalStop) {
        zoom->terminate();
    } else {
        run->signal(SIGKILL);
        ASSERT_TRUE(run->wait(seconds(20)));
        zoom->terminate();
        ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() == 0; })) << "something still records";
        run = start();
    }
    for (const StitchKill& kill : kills) {
        if (!endAt(*run, kill)) break;
        run = start();
    }

    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(filed(1)) << log();
    EXPECT_EQ(times("startRecording: capturing into"), 2) << log();
    EXPECT_EQ(pulse->sourceOutputCount(), 0);
    EXPECT_FALSE(fs::exists(support() / "fragments.json"));
    EXPECT_FALSE(fs::exists(support() / "relaunch.json"));
    FiledCall filed;
    ASSERT_NO_FATAL_FAILURE(expectOneFiledCall(filed));
    EXPECT_EQ(filed.row.title, "Zoom call");
    EXPECT_NE(filed.row.silent, true);
    // The first piece: the other side alone; the second: the microphone's words.
    const auto firstWords = std::find_if(filed.mic.begin(), filed.mic.end(), [](double level) { return level > loud; });
    ASSERT_NE(firstWords, filed.mic.end()) << filed.levels();
    const auto firstPiece = otherSideOnly(filed.mic, filed.system, static_cast<std::size_t>(firstWords - filed.mic.begin()));
    expectCopyHolds(filed, firstPiece);
    EXPECT_TRUE(run->running());
}

// Seeds that between them end runs at each of the moments, by SIGTERM and by SIGKILL, after a
// final stop and after a call that ended while Mirelo was down; what such an end leaves on disk
// is laid out at many more points, and filed whole, at the controller's own level
// (CutOffStitchTests.cpp).
INSTANTIATE_TEST_SUITE_P(Seeds, CallCutOffWhileStitched, ::testing::Values(17u, 77u, 18u));

}  // namespace
}  // namespace mirelo::testing
