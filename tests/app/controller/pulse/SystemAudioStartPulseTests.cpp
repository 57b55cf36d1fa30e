/*
 * Checks that a system-audio start which finishes late, or is allowed late, cannot disturb what
 * the controller is doing by then. One test parks the first capturer's start at a gate, stops that
 * capture, begins a second one and only then lets the first start return. The other stops the
 * capture while a modal note is showing and then answers Continue. Both judge the outcome by the
 * controller's current capturer, the files under captures and the history row.
 */
#include "app/controller/pulse/ControllerPulseFixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace mirelo {
namespace {

using platform::foundation::Uuid;
using testing::waitFor;

// A door a worker waits at until the test opens it.
class Gate {
public:
    // Sets reached_ under the lock before blocking; the condition variable releases the lock while
    // waiting, so reached() and open() can still get in. The predicate lets a late caller straight
    // through once the gate is open.
    void wait() {
        std::unique_lock lock(lock_);
        reached_ = true;
        opened_.wait(lock, [&] { return open_; });
    }
    void open() {
        std::lock_guard lock(lock_);
        open_ = true;
        opened_.notify_all();
    }
    bool reached() {
        std::lock_guard lock(lock_);
        return reached_;
    }

private:
    std::mutex lock_;
    std::condition_variable opened_;
    bool open_ = false;
    bool reached_ = false;
};

class SystemAudioStart : public testing::ControllerOnPulse {
protected:
    // A failed ASSERT leaves the test body early, perhaps with a worker still at the gate, so it
    // is opened before the base teardown. Opening it twice is harmless.
    void TearDown() override {
        gate_.open();
        ControllerOnPulse::TearDown();
    }
    Gate gate_;
};

TEST_F(SystemAudioStart, AStartFinishingAfterItsCaptureStoppedLeavesTheNewerCaptureAlone) {
    launchMeetingApp();
    auto options = testing::testOptions(dir_.path(), lines_);
    std::atomic<int> made{0};
    options.makeSystemCapturer = [&] {
        SystemAudioCapturer::Options capturer;
        // made++ yields 0 for the first capturer, which gets the hook, and 1 for the second, which
        // starts unhindered.
        if (made++ == 0) capturer.beforeStart = [&] { gate_.wait(); };  // the first start hangs
        return std::make_shared<SystemAudioCapturer>(capturer);
    };
    auto& controller = make(options);

    ASSERT_TRUE(start());
    const Uuid first = *controller.currentRecordID();
    // Without this wait the stop could come before the start is under way, and the race would go
    // untested.
    ASSERT_TRUE(waitFor([&] { return gate_.reached(); }));
    controller.stopRecordingAndProcess(false);  // wins over the pending start
    ASSERT_TRUE(waitFor([&] { return row(first).status == RecordingRecord::Status::failed; }));

    ASSERT_TRUE(start());
    const Uuid second = *controller.currentRecordID();
    ASSERT_TRUE(systemAudioFlows());
    // Kept only to compare identity after the stale start returns.
    SystemAudioCapturer* newer = controller.systemCapturer();

    gate_.open();  // the first start now answers false
    ASSERT_TRUE(waitFor([&] { return controller.workInFlight() == 0; }));
    testing::spin(std::chrono::milliseconds(100));
    EXPECT_EQ(controller.systemCapturer(), newer);
    EXPECT_FALSE(std::filesystem::exists(support() / "captures" / first.string() / "system.caf"));

    speak("The other side is still being recorded.", testing::PulseDaemon::speakers, "en+f3");
    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(settled(second));
    EXPECT_EQ(row(second).status, RecordingRecord::Status::completed) << row(second).errorText.value_or("");
    EXPECT_EQ(row(second).audioPath, (support() / "captures" / second.string() / "call-mixed.m4a").string());
}

TEST_F(SystemAudioStart, AfterTheNoteItGoesOnOnlyWhileTheSameCaptureRuns) {
    launchMeetingApp();
    auto options = testing::testOptions(dir_.path(), lines_);
    options.screenCaptureAccess = [] { return false; };
    auto& controller = make(options);

    // While the note shows, the capture is stopped; then the user chooses to go on.
    bool shown = false;
    // Reposts itself every 10 ms until a message box is the active modal widget. It captures
    // itself and shown by reference, so both must outlive the pending timer.
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, answer);
            return;
        }
        shown = true;
        controller.stopRecordingAndProcess(false);
        for (auto* button : box->buttons())
            if (button->text() == "Continue") button->click();
    };
    // Queued before startRecording, so the answer is already pending if the note blocks that call
    // in its own event loop.
    QTimer::singleShot(10, answer);
    controller.startRecording(false, false);
    ASSERT_TRUE(waitFor([&] { return shown; }));
    ASSERT_TRUE(waitFor([&] { return !controller.history().records().empty(); }));
    const Uuid id = controller.history().records().front().id;
    ASSERT_TRUE(settled(id));

    EXPECT_FALSE(controller.systemCapturer());
    EXPECT_FALSE(std::filesystem::exists(support() / "captures" / id.string() / "system.caf"));
    EXPECT_EQ(row(id).status, RecordingRecord::Status::failed);  // silent, and no other side
    EXPECT_TRUE(platform::foundation::UserDefaults(dir_ / "defaults.json").boolean("systemAudioPermissionExplained"));
}

}  // namespace
}  // namespace mirelo
