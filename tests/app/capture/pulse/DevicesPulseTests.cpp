/*
 * Checks that the input list, the choice of device and the diagnostics follow a private PulseAudio
 * server, and that staged inputs take the server's place. Tests change the server while it runs
 * and then ask again.
 */
#include "app/capture/pulse/PulseFixture.h"

#include "app/capture/AudioInputDevices.h"

namespace mirelo {
namespace {

using testing::PulseDaemon;

class Devices : public testing::PulseFixture {};

TEST_F(Devices, ListsTheMicrophoneAndNoMonitor) {
    const auto devices = AudioInputDevices::all();
    ASSERT_EQ(devices.size(), 1u) << "monitors carry output and are never listed";
    EXPECT_EQ(devices[0].uid, "mic");
    EXPECT_EQ(devices[0].name, "Test Microphone");
    EXPECT_EQ(AudioInputDevices::selectable(), devices);
}

TEST_F(Devices, TheDefaultInputIsTheServersDefaultSource) {
    const auto mic = device("mic");
    ASSERT_TRUE(mic);
    EXPECT_EQ(AudioInputDevices::defaultInput(), mic->deviceID);
    // With no preference given, the choice falls to the server's default source.
    EXPECT_EQ(AudioInputDevices::resolve({}, std::nullopt, {}, {}), mic);

    daemon_.addMicrophone("usbmic", "USB Microphone", 16000, 1);
    daemon_.setDefaultSource("usbmic");
    // Looked up only after the source was added, because a device value is a snapshot of one
    // listing.
    const auto usb = device("usbmic");
    ASSERT_TRUE(usb);
    EXPECT_EQ(AudioInputDevices::defaultInput(), usb->deviceID);
    // A uid in the first list wins over the server's default, which is now usbmic. The same uid in
    // the last list does not: the answer there stays usbmic.
    EXPECT_EQ(AudioInputDevices::resolve({"mic"}, std::nullopt, {}, {}), mic);
    EXPECT_EQ(AudioInputDevices::resolve({}, std::nullopt, {}, {"mic"}), usb);
}

TEST_F(Devices, DiagnosticsReadTheSource) {
    daemon_.addMicrophone("headset", "Headset", 16000, 1);
    const auto mic = device("mic");
    const auto headset = device("headset");
    ASSERT_TRUE(mic && headset);
    // Null sinks name no bus, so their transport is other.
    EXPECT_EQ(AudioInputDevices::describeSignalPath(*mic), "transport=other rate=48000Hz");
    EXPECT_EQ(AudioInputDevices::describeSignalPath(*headset), "transport=other rate=16000Hz");
    EXPECT_EQ(AudioInputDevices::nominalSampleRate(*headset), 16000.0);
    EXPECT_FALSE(AudioInputDevices::looksVoiceProcessed(*headset));
    EXPECT_EQ(AudioInputDevices::isInputMuted(*mic), false);
    daemon_.pactl("set-source-mute mic 1");
    // The device value was taken before the mute, so the answer has to come from the server at the
    // time of the call.
    EXPECT_EQ(AudioInputDevices::isInputMuted(*mic), true);
}

TEST_F(Devices, StagedInputsReplaceTheServersList) {
    // The text before the equals sign becomes the uid and the rest the name; the id is 0, as the
    // expected list shows.
    testing::ScopedEnv fake("MIRELO_FAKE_INPUTS", "mic-a=Desk Mic");
    EXPECT_EQ(AudioInputDevices::all(), (std::vector<AudioInputDevice>{{"mic-a", "Desk Mic", 0}}));
    // A staged device is never the default, even with a server that has one.
    EXPECT_EQ(AudioInputDevices::resolve({}, std::nullopt, {}, {})->uid, "mic-a");
}

}  // namespace
}  // namespace mirelo
