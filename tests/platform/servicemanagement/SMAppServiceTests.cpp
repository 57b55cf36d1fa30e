#include "platform/servicemanagement/SMAppService.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileIO.h"
#include "platform/servicemanagement/SMAppServiceError.h"
#include "support/TempDir.h"

namespace {

using platform::foundation::ChildProcess;
using platform::foundation::FileIO;
using platform::servicemanagement::SMAppService;
using platform::servicemanagement::SMAppServiceError;
using mirelo::testing::TempDir;

TEST(SMAppService, ExecQuotesAPathWithReservedCharactersAsOneArgument) {
    EXPECT_EQ(SMAppService::execArgument("/usr/bin/mirelo"), "/usr/bin/mirelo");
    EXPECT_EQ(SMAppService::execArgument("/home/u/My Apps/$x/mirelo"), "\"/home/u/My Apps/\\\\$x/mirelo\"");
    EXPECT_EQ(SMAppService::execArgument("/a/100%/b\"c"), "\"/a/100%%/b\\\\\"c\"");
}

// The entry's Exec line, run by GLib's desktop-entry code, reaches the program whole. (GLib
// looks for the program before it undoes "%%", so a "%" in the path is left to the test above.)
TEST(SMAppService, TheDesktopsOwnParserStartsTheProgramAtAnAwkwardPath) {
    TempDir dir;
    const auto folder = dir / "My Apps $HOME `x` 'q' \"d\" back\\slash";
    std::filesystem::create_directories(folder);
    const auto program = folder / "mirelo";
    const auto marker = dir / "started";
    FileIO::write(program, "#!/bin/sh\nprintf '%s|%s' \"$0\" \"$#\" > '" + marker.string() + "'\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    const SMAppService service(dir / "autostart" / "mirelo.desktop", program);
    service.registerService();
    std::promise<ChildProcess::Outcome> done;
    auto outcome = done.get_future();
    ChildProcess::launch({"/usr/bin/gio", {"launch", service.entry().string()}, std::nullopt,
                          platform::foundation::Environment::process().all(), std::nullopt},
                         [&](ChildProcess::Outcome result) { done.set_value(std::move(result)); });
    ASSERT_EQ(outcome.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto result = outcome.get();
    EXPECT_EQ(result.terminationStatus, 0) << result.standardError;
    // The program runs detached from gio: wait for the whole line it writes.
    const std::string expected = program.string() + "|0";
    for (int i = 0; i < 2000 && !(std::filesystem::exists(marker) && FileIO::read(marker) == expected); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(FileIO::read(marker), expected);
}

struct StatusCase {
    const char* name;
    const char* text;  // nullptr: no entry file
    SMAppService::Status status;
};

class SMAppServiceStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(SMAppServiceStatus, ReadsTheEntry) {
    TempDir dir;
    const SMAppService service(dir / "mirelo.desktop", std::filesystem::path("/usr/bin/mirelo"));
    if (GetParam().text) FileIO::write(service.entry(), GetParam().text);
    EXPECT_EQ(service.status(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SMAppServiceStatus,
    ::testing::Values(
        StatusCase{"Missing", nullptr, SMAppService::Status::notRegistered},
        StatusCase{"Plain", "[Desktop Entry]\nType=Application\nExec=mirelo\n", SMAppService::Status::enabled},
        StatusCase{"Hidden", "[Desktop Entry]\nExec=mirelo\nHidden = true\n", SMAppService::Status::notRegistered},
        StatusCase{"SwitchedOff", "[Desktop Entry]\nExec=mirelo\nX-GNOME-Autostart-enabled=false\n",
                   SMAppService::Status::notRegistered},
        StatusCase{"HiddenInAnotherGroup", "[Desktop Entry]\nExec=mirelo\n[Desktop Action x]\nHidden=true\n",
                   SMAppService::Status::enabled}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SMAppService, RegisteringWritesAReadableEntryAndUnregisteringDeletesIt) {
    TempDir dir;
    const SMAppService service(dir / "config" / "autostart" / "mirelo.desktop", std::filesystem::path("/opt/m/mirelo"));
    service.registerService();
    EXPECT_EQ(FileIO::read(service.entry()),
              "[Desktop Entry]\nType=Application\nName=Mirelo\nExec=/opt/m/mirelo\nTerminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");
    struct stat info {};
    ASSERT_EQ(::stat(service.entry().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0044, 0044u);
    service.unregisterService();
    EXPECT_FALSE(std::filesystem::exists(service.entry()));
    EXPECT_NO_THROW(service.unregisterService());
}

TEST(SMAppService, RegisteringWithoutAKnownProgramFails) {
    TempDir dir;
    const SMAppService service(dir / "mirelo.desktop", std::nullopt);
    EXPECT_THROW(service.registerService(), SMAppServiceError);
    EXPECT_FALSE(std::filesystem::exists(service.entry()));
}

}  // namespace
