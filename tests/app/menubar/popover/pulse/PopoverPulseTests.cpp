// The popover during a real capture on a private PulseAudio daemon: the stop that hands the
// recording to processing, and a session ended in the middle of a recording.
#include <QLabel>
#include <QTest>

#include "app/menubar/popover/PopoverFixture.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/PulseDaemon.h"
#include "support/qt/TestArtefacts.h"

namespace mirelo::testing {
namespace {

using Names = std::vector<std::string>;
using platform::foundation::FileIO;

class PopoverOnPulse : public PopoverTest {
protected:
    // The controller goes before the daemon it records from.
    ~PopoverOnPulse() override {
        // Opens the gate even when a failed assertion ended the test early. Otherwise a script
        // still in its loop would keep the job alive and the next line would wait in vain.
        FileIO::write(gate(), "");
        if (controller_) waitFor([&] { return controller_->workInFlight() == 0 && controller_->processingJobs().empty(); });
        // daemon_ is destroyed when this body ends, but the base fixture's members only after
        // that. Left to the base, the view and the controller would outlive the daemon, so both
        // are reset here, the view first.
        view_.reset();
        controller_.reset();
    }

    std::filesystem::path gate() const { return dir_ / "gate"; }
    // The recording's sorting script waits for a gate, so processing lasts until the test
    // opens it.
    void holdProcessing() {
        // Works on a copy of the current routing and changes only the mode and the script, so
        // settings made before this call survive.
        RoutingConfig routing = controller().routing();
        routing.mode = RoutingConfig::Mode::script;
        ExternalCommand script;
        script.executable = "/bin/sh";
        // Looks for the gate file every 20 ms and prints the folder once it exists. The path
        // travels in the environment and is quoted in the loop, so spaces in it do no harm.
        script.arguments = {"-c", "while [ ! -e \"$GATE\" ]; do sleep 0.02; done; echo mirelo/"};
        script.environment["GATE"] = gate().string();
        script.timeoutSeconds = 60;
        routing.script = script;
        controller().setRouting(routing);
    }
    bool recording() {
        return waitFor([&] { return controller().recorder() && controller().state().isRecording(); });
    }
    // Speech into the microphone, so the capture is not discarded as silent.
    void speak() {
        const auto file = dir_ / "speech.wav";
        AudioTools::speak(file, "Let us look at the numbers for this week.", "en", 48000);
        daemon_.play(file);
    }
    std::string status() {
        // Lets pending redraws finish first, so the label is read in its latest state.
        settle();
        return child<QLabel>("status").text().toStdString();
    }

    PulseDaemon daemon_;
};

TEST_F(PopoverOnPulse, StopHandsTheRecordingToProcessing) {
    make();
    holdProcessing();
    click("recordButton");
    ASSERT_TRUE(recording());
    speak();
    settle();
    // Qt takes a single ampersand in a button's text as a shortcut marker, so a literal one is
    // stored doubled and is folded back here.
    EXPECT_EQ(child<QPushButton>("recordButton").text().replace("&&", "&").toStdString(), "Stop & process");
    // Tests for a prefix, since the last digit depends on timing: "Recording 00:03" passes,
    // "Recording 00:10" does not.
    EXPECT_EQ(status().rfind("Recording 00:0", 0), 0u) << status();
    EXPECT_TRUE(view().levelTimerActive());

    click("recordButton");
    // The gate is still shut, so the processing state holds while the checks below read it.
    ASSERT_TRUE(waitFor([&] { return controller().state() == ControllerState::processing(); }));
    EXPECT_EQ(status(), "Processing\u2026");  // settles the redraw too
    EXPECT_EQ(child<QLabel>("stateIcon").property("symbol").toString().toStdString(), "gearshape.2");
    EXPECT_EQ(child<QPushButton>("recordButton").text().toStdString(), "Start recording");
    EXPECT_FALSE(view().levelTimerActive());
    ASSERT_TRUE(waitFor([&] { return !controller().processingJobs().empty(); }));
    EXPECT_EQ(sections(), (Names{"header", "divider", "recordControls", "processing", "divider", "recents", "footer"}));
    EXPECT_FALSE(test::TestArtefacts::keep(view(), "popover", "processing").isEmpty());

    FileIO::write(gate(), "");
    ASSERT_TRUE(waitFor([&] { return controller().processingJobs().empty(); }));
    EXPECT_EQ(status(), "Idle");
}

TEST_F(PopoverOnPulse, EndingASessionStopsTheRecordingFirst) {
    make();
    holdProcessing();
    RoutingConfig routing = controller().routing();
    SessionProfile standup;
    standup.id = "standup";
    standup.name = "Daily standup";
    // The routing was read after holdProcessing(), so adding a session keeps the waiting script in
    // place.
    routing.sessions = {standup};
    controller().setRouting(routing);
    ASSERT_TRUE(controller().sessions().start("standup"));
    controller().startRecording(false, false);
    ASSERT_TRUE(recording());
    EXPECT_TRUE(shows("sessionCard"));

    click("endSession");
    // Checked without waiting: the recorder has to be gone when the click returns, while the state
    // may follow a little later.
    EXPECT_EQ(controller().recorder(), nullptr);
    EXPECT_TRUE(waitFor([&] { return !controller().state().isRecording(); }));
    const auto& session = controller().sessions().active();
    // Passes both when no session is active and when one is still held but has stopped.
    EXPECT_FALSE(session && session->isRunning());
    EXPECT_TRUE(shows("startSession"));
}

}  // namespace
}  // namespace mirelo::testing
