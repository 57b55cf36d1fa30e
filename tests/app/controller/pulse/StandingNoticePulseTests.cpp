// What the popover says of the user's files (a damaged list kept aside, files of the device
// inbox not imported) stays when a recording starts on a real sound server, the resumed
// meeting's first of all; what went wrong with an earlier start is over once one runs.
#include "app/controller/pulse/ControllerPulseFixture.h"
#include "core/inbox/DeviceInbox.h"
#include "core/sessions/RelaunchState.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::FileIO;

class StandingNotices : public testing::ControllerOnPulse {};

// fragments.json damaged while a meeting was being recorded: the start files its piece found on
// disk with the meeting, which goes on recording, and the notice of the copy kept aside stays.
TEST_F(StandingNotices, ADamagedListKeptAsideIsStillSaidOnceTheMeetingGoesOn) {
    const fs::path piece = support() / "captures" / platform::foundation::Uuid::random().string();
    fs::create_directories(piece);
    testing::AudioTools::synth(piece / "audio.caf", 16000, 1, 2, "sine 330 vol 0.3");
    const Date now = Date::now();
    RelaunchState files(support());
    files.saveFragments({{now.adding(-30), (piece / "audio.caf").string()}});
    FileIO::write(files.fragmentsURL(), FileIO::read(files.fragmentsURL()).substr(0, 40));  // cut short
    files.writeMarker({now.adding(-30), "Design sync", false, now.adding(-5)});

    auto& controller = make();
    ASSERT_TRUE(testing::waitFor([&] { return controller.recorder() && controller.state().isRecording(); }))
        << ::testing::PrintToString(lines_.lines());
    EXPECT_TRUE(lines_.contains("relaunch: resuming 'Design sync' with 1 fragment carried"));
    ASSERT_TRUE(controller.lastError());
    EXPECT_NE(controller.lastError()->find("The list of held pieces fragments.json could not be read ("), std::string::npos)
        << *controller.lastError();
    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(testing::waitFor([&] { return controller.workInFlight() == 0 && controller.processingJobs().empty(); }));
}

// Files of the inbox refused while the app runs are still named once a recording starts; an
// error of an earlier start is not.
TEST_F(StandingNotices, FilesNotImportedAreStillNamedWhileARecordingRuns) {
    config_.destinations.deviceInbox = (dir_ / "device").string();
    const fs::path inbox = dir_ / "device" / "Inbox";
    fs::create_directories(inbox);
    FileIO::write(inbox / "Interview.m4a", "not audio");
    FileIO::write(inbox / "Interview.json", "{\"schema\": 2, \"id\"");
    auto& controller = make();
    ASSERT_TRUE(controller.lastError());
    const std::string notice = *controller.lastError();
    EXPECT_NE(notice.find("Interview.json"), std::string::npos) << notice;

    ASSERT_TRUE(start());
    EXPECT_EQ(controller.lastError(), notice);
    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(testing::waitFor([&] { return controller.workInFlight() == 0 && controller.processingJobs().empty(); }));

    // Another notice replaces it; the next start clears that one.
    controller.openLiveTranscript();
    ASSERT_TRUE(controller.lastError());
    EXPECT_NE(controller.lastError(), notice);
    ASSERT_TRUE(start());
    EXPECT_EQ(controller.lastError(), std::nullopt);
    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(testing::waitFor([&] { return controller.workInFlight() == 0 && controller.processingJobs().empty(); }));
}

}  // namespace
}  // namespace mirelo
