/*
 * Turns launch at login on and off against an autostart entry below a temporary config folder. The
 * tests go through LoginItem::setEnabled and judge it by its result, the entry on disk, the
 * service status and the one log line per call.
 */
#include "app/support/LoginItem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/LogTail.h"
#include "support/TempDir.h"

namespace {

using mirelo::LoginItem;
using mirelo::testing::LogTail;
using mirelo::testing::TempDir;
using platform::foundation::FileIO;
using platform::servicemanagement::SMAppService;

class LoginItemTest : public ::testing::Test {
protected:
    // XDG_CONFIG_HOME and HOME both point into the temporary directory, which keeps the tests away
    // from the real user's autostart folder.
    SMAppService service() const {
        return SMAppService::mainApp(platform::foundation::FixedEnvironment{{"XDG_CONFIG_HOME", config_.string()},
                                                                            {"HOME", dir_.path().string()}});
    }
    std::filesystem::path entry() const { return config_ / "autostart" / "mirelo.desktop"; }

    TempDir dir_;
    std::filesystem::path config_ = dir_ / "config";
};

TEST_F(LoginItemTest, EnablingWritesTheEntryAndSaysSoAlsoWhenNothingChanges) {
    LogTail log;
    EXPECT_TRUE(LoginItem::setEnabled(true, service()));
    ASSERT_TRUE(std::filesystem::exists(entry()));
    EXPECT_EQ(service().status(), SMAppService::Status::enabled);
    // Equal text alone wouldn't reveal a rewrite, so the modification time is taken before the
    // second call as well.
    const auto written = std::filesystem::last_write_time(entry());
    const auto text = FileIO::read(entry());

    EXPECT_TRUE(LoginItem::setEnabled(true, service()));
    EXPECT_EQ(std::filesystem::last_write_time(entry()), written);
    EXPECT_EQ(FileIO::read(entry()), text);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"login item: enabled", "login item: enabled"}));
}

TEST_F(LoginItemTest, DisablingDeletesTheEntryAndLeavesAnEntryThatIsOffAlone) {
    ASSERT_TRUE(LoginItem::setEnabled(true, service()));
    // Started after the first enabling, so that call's line isn't among the three expected below.
    LogTail log;
    EXPECT_TRUE(LoginItem::setEnabled(false, service()));
    EXPECT_FALSE(std::filesystem::exists(entry()));
    EXPECT_TRUE(LoginItem::setEnabled(false, service()));

    // An entry the user switched off is not this app's to delete.
    const std::string off = "[Desktop Entry]\nType=Application\nExec=mirelo\nHidden=true\n";
    // Hidden=true makes the desktop ignore an autostart entry, so it counts as off already.
    // Disabling succeeds without touching its bytes.
    FileIO::write(entry(), off);
    EXPECT_TRUE(LoginItem::setEnabled(false, service()));
    EXPECT_EQ(FileIO::read(entry()), off);
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"login item: disabled", "login item: disabled", "login item: disabled"}));

    // Enabling turns it back on.
    EXPECT_TRUE(LoginItem::setEnabled(true, service()));
    EXPECT_EQ(service().status(), SMAppService::Status::enabled);
}

TEST_F(LoginItemTest, AProgramPathWithSpacesAndDollarsIsOneQuotedArgument) {
    const auto program = dir_ / "My Apps" / "$HOME" / "mirelo";
    const SMAppService service(entry(), program);
    EXPECT_TRUE(LoginItem::setEnabled(true, service));
    const auto text = FileIO::read(entry());
    // The file holds two backslashes before the dollar: one escapes the dollar inside the quoted
    // argument, the other escapes that backslash in the desktop entry's string value.
    const std::string exec = "\nExec=\"" + (dir_ / "My Apps").string() + "/\\\\$HOME/mirelo\"\n";
    EXPECT_NE(text.find(exec), std::string::npos) << text;
}

TEST_F(LoginItemTest, AFileWhereTheAutostartFolderBelongsFailsAndIsLogged) {
    std::filesystem::create_directories(config_);
    // A regular file in the folder's place makes creating the entry fail whatever rights the test
    // runs with.
    FileIO::write(config_ / "autostart", "not a folder");
    LogTail log;
    EXPECT_FALSE(LoginItem::setEnabled(true, service()));
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 1u);
    // Searching backwards from position 0 can match just at the start, so 0 means "begins with".
    // The rest of the message is the system's wording, so below it is searched for the path alone.
    EXPECT_EQ(messages[0].rfind("login item: failed to enable \u2014 ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find((config_ / "autostart").string()), std::string::npos) << messages[0];
    EXPECT_EQ(FileIO::read(config_ / "autostart"), "not a folder");
}

}  // namespace
