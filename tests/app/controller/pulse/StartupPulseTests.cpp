// Start-up and quit against the daemon's sources: the older input settings migrated to
// favourites, and the quit wait while a carried capture is handed over.
#include <QTimer>

#include "app/controller/pulse/ControllerPulseFixture.h"
#include "core/config/ConfigStore.h"

namespace mirelo {
namespace {

class StartupOnPulse : public testing::ControllerOnPulse {};

// The docked input is a built-in microphone and the preferred one a USB microphone, first
// unplugged, then plugged in.
TEST_F(StartupOnPulse, OlderInputSettingsBecomeFavoritesByTheSourcesDescriptions) {
    daemon_.addMicrophone("builtin", "Built-in Audio Analog Stereo");
    struct Case {
        bool usbPlugged;
        std::map<std::string, std::string> names;
    };
    for (const Case& c : {Case{false, {{"usb-mic", "usb-mic"}}}, Case{true, {{"usb-mic", "USB Microphone"}}}}) {
        SCOPED_TRACE(c.usbPlugged);
        if (c.usbPlugged) daemon_.addMicrophone("usb-mic", "USB Microphone");
        config_.favoriteInputUIDs.clear();
        config_.favoriteInputNamesByUID.clear();
        config_.dockedInputUID = "builtin";
        config_.preferredInputUID = "usb-mic";

        make();
        const AppConfig saved = ConfigStore(dir_ / "config.json").load();
        EXPECT_EQ(saved.favoriteInputUIDs, std::vector<std::string>{"usb-mic"});
        // Unplugged: the name the start-up's backfill derives from the UID.
        EXPECT_EQ(saved.favoriteInputNamesByUID, c.names);
        EXPECT_TRUE(lines_.contains("migrated 1 input preference to favorites"));
        controller_.reset();
    }
}

TEST_F(StartupOnPulse, TheQuitWaitsFortyChecksWhileACarriedCaptureIsHandedOver) {
    auto options = testing::testOptions(dir_.path(), lines_);
    int sleeps = 0;
    options.quitWaitSleep = [&](std::function<void()> next) {
        ++sleeps;
        QTimer::singleShot(1, std::move(next));
    };
    auto& controller = make(options);
    ASSERT_TRUE(start());
    controller.stopRecordingAndProcess(true);
    int completions = 0;
    controller.prepareForRelaunch([&] { ++completions; });

    ASSERT_TRUE(testing::waitFor([&] { return completions > 0; }));
    testing::spin(std::chrono::milliseconds(30));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(sleeps, 40);
    // The log says that the whole wait ran, and why.
    EXPECT_EQ(lines_.count("relaunch: quit wait over after 40 checks \u2014 still processing"), 1);
    // Meanwhile the piece was held and its marker kept.
    EXPECT_EQ(controller.carriedFragments().size(), 1u);
    EXPECT_EQ(controller.state(), AppController::State::processing());
    EXPECT_TRUE(controller.relaunch().loadMarker());
}

}  // namespace
}  // namespace mirelo
