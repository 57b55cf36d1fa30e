#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <string>

#include "app/capture/ActiveAppProvider.h"
#include "app/capture/WindowTitleProvider.h"
#include "platform/appkit/CGWindowList.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/Environment.h"
#include "support/AudioTools.h"
#include "support/PulseDaemon.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using testing::AudioTools::quoted;
using testing::PulseDaemon;

// A virtual X server on a display number it picks itself, with openbox managing it, and
// DISPLAY pointing at it while the fixture lives.
//
// The server runs with -noreset: by default an X server resets itself whenever its last client
// disconnects, and while it resets it refuses new connections. Before openbox is up, every poll
// below is such a last client, so openbox's own connection could land in a reset and fail.
class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        const auto number = dir_ / "display";
        testing::AudioTools::run("Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>" + quoted(number) +
                                 " >/dev/null 2>&1 </dev/null & echo $! > " + quoted(dir_ / "xvfb.pid"));
        xvfb_ = readPid(dir_ / "xvfb.pid");
        std::string display;
        ASSERT_TRUE(PulseDaemon::waitFor([&] {
            std::ifstream in(number);
            return static_cast<bool>(std::getline(in, display)) && !display.empty();
        }, std::chrono::seconds(30))) << "Xvfb did not start";
        display_ = std::make_unique<testing::ScopedEnv>("DISPLAY", ":" + display);
        testing::AudioTools::run("HOME=" + quoted(dir_.path()) + " openbox >/dev/null 2>&1 </dev/null & echo $! > " +
                                 quoted(dir_ / "openbox.pid"));
        openbox_ = readPid(dir_ / "openbox.pid");
        ASSERT_TRUE(PulseDaemon::waitFor([this] {
            return ::kill(openbox_, 0) != 0 ||  // gone: no point in waiting
                   platform::appkit::CGWindowListCopyWindowInfo(platform::appkit::kCGWindowListOptionAll,
                                                                platform::appkit::kCGNullWindowID)
                       .has_value();
        }, std::chrono::seconds(30))) << "openbox did not start";
        ASSERT_EQ(::kill(openbox_, 0), 0) << "openbox ended before it managed the display";
    }

    void TearDown() override {
        if (zoom_) zoom_->terminate();
        for (const pid_t pid : {openbox_, xvfb_})
            if (pid > 0) {
                ::kill(pid, SIGTERM);
                PulseDaemon::waitFor([pid] { return ::kill(pid, 0) != 0; }, std::chrono::milliseconds(3000));
            }
        display_.reset();
    }

    static pid_t readPid(const std::filesystem::path& file) {
        std::ifstream in(file);
        pid_t pid = 0;
        in >> pid;
        return pid;
    }

    // Starts the helper and waits until its windows have settled.
    void launchZoom(std::vector<std::string> arguments) {
        const auto ready = dir_ / "zoom.ready";
        arguments.push_back("--ready");
        arguments.push_back(ready.string());
        platform::foundation::ChildProcess::Launch launch;
        launch.executable = MIRELO_ZOOM_HELPER;
        launch.arguments = std::move(arguments);
        launch.environment = platform::foundation::Environment::process().all();
        zoom_ = platform::foundation::ChildProcess::launch(launch, [](auto) {});
        ASSERT_TRUE(PulseDaemon::waitFor([&] { return std::filesystem::exists(ready); }, std::chrono::seconds(30)));
    }

    testing::TempDir dir_;
    std::unique_ptr<testing::ScopedEnv> display_;
    pid_t xvfb_ = 0;
    pid_t openbox_ = 0;
    std::shared_ptr<platform::foundation::ChildProcess> zoom_;
};

TEST_F(Windows, TitlesOfTheMeetingAppsOnScreenWindows) {
    EXPECT_TRUE(WindowTitleProvider::meetingWindowTitles().empty());  // no meeting app yet
    launchZoom({"--window", "Weekly planning", "--window", "zoom", "--window", "ab", "--window", "  Design review\n",
                "--window", "Weekly planning", "--minimised", "Hidden retro"});
    EXPECT_THAT(WindowTitleProvider::meetingWindowTitles(),
                ::testing::UnorderedElementsAre("Weekly planning", "Design review"));
}

TEST_F(Windows, TheFrontmostAppIsNamedByItsWindowClass) {
    launchZoom({"--window", "Weekly planning"});
    const auto context = ActiveAppProvider::current();
    EXPECT_EQ(context.appName, "Zoom");
    EXPECT_EQ(context.bundleID, "us.zoom.xos");
    const auto front = platform::appkit::NSWorkspace::frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->processIdentifier, zoom_->processIdentifier());
}

}  // namespace
}  // namespace mirelo
