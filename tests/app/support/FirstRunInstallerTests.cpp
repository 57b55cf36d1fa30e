#include "app/support/FirstRunInstaller.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <signal.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/support/StandardDefaults.h"
#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/LogTail.h"
#include "support/TempDir.h"
#include "support/qt/AlertAnswerer.h"
#include "support/qt/FakeNotificationServer.h"

namespace {

using mirelo::FirstRunInstaller;
using mirelo::testing::LogTail;
using mirelo::testing::TempDir;
using mirelo::testing::waitForEvents;
using platform::foundation::ChildProcess;
using platform::foundation::FileIO;
using platform::foundation::FixedEnvironment;

using mirelo::testing::Alert;
using mirelo::testing::AlertAnswerer;

// Both texts are compared whole with the alert's, so a change of wording in the installer has to
// be made here too.
const std::string moveText =
    "Mirelo will copy itself to ~/Applications \u2014 your personal Applications folder, which needs no "
    "administrator \u2014 and reopen from there.\n\nThis is worth doing: updates install there, and an app run "
    "from your Downloads folder stops opening at login as soon as the folder is cleaned up.";
const std::string replaceText =
    "A copy of Mirelo is already in your personal Applications folder. Replace it with this one and reopen from "
    "there?\n\nKeeping it in one place is what lets updates replace it and lets it open at login.";

class InstallerTest : public ::testing::Test {
protected:
    // HOME and the config folder point below the temporary folder, so the installed copy and the
    // remembered refusal stay out of the real user's home. The path is kept to the system's tools.
    InstallerTest() {
        env_.set("HOME", home_.string());
        env_.set("XDG_CONFIG_HOME", (home_ / ".config").string());
        env_.set("PATH", "/usr/bin:/bin");
    }

    // A program folder whose executable records each start in ~/reopened.
    std::filesystem::path makeBundle(const std::filesystem::path& bundle) {
        std::filesystem::create_directories(bundle / "resources");
        // The version file tells the copies apart afterwards: "new" comes from here, "old" from
        // runEarlierCopy().
        FileIO::write(bundle / "resources" / "version", "new");
        // $0 is the path the script was started by, and >> adds a line for each start. The file
        // therefore shows which copy was opened and how often.
        FileIO::write(bundle / "mirelo", "#!/bin/sh\necho \"$0\" >> \"$HOME/reopened\"\n");
        std::filesystem::permissions(bundle / "mirelo", std::filesystem::perms::owner_all);
        return bundle / "mirelo";
    }
    // An earlier copy in ~/Applications, whose executable (a copy of sleep) runs until it
    // is signalled.
    std::shared_ptr<ChildProcess> runEarlierCopy() {
        std::filesystem::create_directories(installed_ / "resources");
        FileIO::write(installed_ / "resources" / "version", "old");
        // With a real binary, the running process's executable is the installed file itself. A
        // script would run as its shell instead.
        std::filesystem::copy_file("/bin/sleep", installed_ / "mirelo");
        // The completion holds its own share of the promise, so it may still set the result after
        // the fixture is gone.
        return ChildProcess::launch({installed_ / "mirelo", {"60"}, std::nullopt, {}, std::nullopt},
                                    [ended = ended_](ChildProcess::Outcome outcome) { ended->set_value(outcome); });
    }
    std::vector<std::string> applicationsEntries() const {
        std::vector<std::string> names;
        // Listing the whole folder also reveals anything a copy or a replacement left beside the
        // program folder.
        for (const auto& entry : std::filesystem::directory_iterator(home_ / "Applications"))
            names.push_back(entry.path().filename().string());
        return names;
    }
    void offer(const std::filesystem::path& executable) {
        // Quitting is replaced by a counter, so the test process lives on and can tell one request
        // from none or several.
        FirstRunInstaller::offerIfNeeded([this] { ++quits_; }, env_, executable);
    }
    bool declined() const {
        return mirelo::StandardDefaults::make(env_).boolean("declinedInstallToApplications");
    }

    TempDir dir_;
    std::filesystem::path home_ = dir_ / "home";
    std::filesystem::path installed_ = home_ / "Applications" / "Mirelo.app";
    FixedEnvironment env_;
    int quits_ = 0;
    // Shared with the child's completion, which may come after the test has ended.
    std::shared_ptr<std::promise<ChildProcess::Outcome>> ended_ =
        std::make_shared<std::promise<ChildProcess::Outcome>>();
};

// The folder that directly holds the program is what counts, after the path is tidied: a trailing
// slash and "Downloads/.." make no difference. A subfolder of Applications doesn't count, nor does
// another user's Applications folder.
TEST(FirstRunInstallerLocation, OnlyTheApplicationsFoldersThemselvesCount) {
    const FixedEnvironment env{{"HOME", "/home/ana"}};
    struct Case {
        const char* bundle;
        bool inside;
    };
    for (const auto& [bundle, inside] : {Case{"/Applications/Mirelo.app", true},
                                          Case{"/home/ana/Applications/Mirelo.app", true},
                                          Case{"/home/ana/Applications/Mirelo.app/", true},
                                          Case{"/home/ana/Downloads/../Applications/Mirelo.app", true},
                                          Case{"/Applications/Utilities/Mirelo.app", false},
                                          Case{"/home/ana/Downloads/Mirelo.app", false},
                                          Case{"/home/bob/Applications/Mirelo.app", false}})
        EXPECT_EQ(FirstRunInstaller::isInAnApplicationsFolder(bundle, env), inside) << bundle;
}

// One place to start the program from, and whether the offer should appear there. The name becomes
// the end of the test's name.
struct Placement {
    const char* name;
    const char* bundle;  // below the home folder
    bool show;           // MIRELO_SHOW set (empty)
    bool offered;
};

class InstallerPlacement : public InstallerTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(InstallerPlacement, OffersOnlyAProgramFolderOutsideTheApplicationsFolders) {
    const auto& placement = GetParam();
    const auto executable = makeBundle(home_ / placement.bundle);
    if (placement.show) env_.set("MIRELO_SHOW", "");
    LogTail log;
    // The answer stays unused where no offer is expected, and the count of alerts seen shows it.
    AlertAnswerer answerer({"Not Now"});
    offer(executable);

    EXPECT_EQ(answerer.seen.size(), placement.offered ? 1u : 0u);
    // Without an offer nothing may be remembered, or a later start from a place that does qualify
    // would stay silent.
    EXPECT_EQ(declined(), placement.offered);
    EXPECT_EQ(log.messages(), placement.offered ? std::vector<std::string>{"install: offered to move into "
                                                                           "~/Applications; user declined"}
                                                : std::vector<std::string>{});
    EXPECT_EQ(quits_, 0);
    if (placement.offered) {
        EXPECT_EQ(answerer.seen[0].text, "Move Mirelo to your Applications folder?");
        EXPECT_EQ(answerer.seen[0].informative, moveText);
        EXPECT_EQ(answerer.seen[0].buttons, (std::vector<std::string>{"Move and Reopen", "Not Now"}));
        // Declining is remembered.
        offer(executable);
        // The count is still 1 after the second call, so no second alert was shown.
        EXPECT_EQ(answerer.seen.size(), 1u);
    }
}

// The last argument names each case after its placement. GoogleTest wants such names unique and
// made of letters, digits and underscores, hence "ScreenshotRun" without a space.
INSTANTIATE_TEST_SUITE_P(
    Places, InstallerPlacement,
    ::testing::Values(Placement{"Downloads", "Downloads/Mirelo.app", false, true},
                      Placement{"ApplicationsSubfolder", "Applications/Utilities/Mirelo.app", false, true},
                      Placement{"PersonalApplications", "Applications/Mirelo.app", false, false},
                      Placement{"NotAProgramFolder", "Downloads/mirelo-1.0", false, false},
                      Placement{"ScreenshotRun", "Downloads/Mirelo.app", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerTest, MovingCopiesTheFolderIntoPlaceAndReopensTheCopy) {
    const auto executable = makeBundle(home_ / "Downloads" / "Mirelo.app");
    LogTail log;
    AlertAnswerer answerer({"Move and Reopen"});
    offer(executable);

    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(FileIO::read(installed_ / "resources" / "version"), "new");
    struct stat info {};
    ASSERT_EQ(::stat((installed_ / "mirelo").c_str(), &info), 0);
    // The copy has to keep the owner's execute bit, or it could not be reopened.
    EXPECT_TRUE(info.st_mode & S_IXUSR);
    // One entry means that no half-made or temporary folder was left behind.
    EXPECT_EQ(applicationsEntries(), (std::vector<std::string>{"Mirelo.app"}));
    EXPECT_TRUE(std::filesystem::exists(executable));  // the original stays where it was
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"install: copied into " + installed_.string() +
                                                        "; reopening from there"}));
    EXPECT_EQ(quits_, 1);
    EXPECT_FALSE(declined());
    // The copy starts as a process of its own, so its trace appears some time after offer() has
    // returned.
    ASSERT_TRUE(waitForEvents([&] { return std::filesystem::exists(home_ / "reopened"); }));
    // This condition never comes true, so the call waits out its whole limit and gives an unwanted
    // second start time to leave its line.
    waitForEvents([] { return false; }, 50);
    // Exactly one line with the installed path: the program was reopened once, and from the copy,
    // not from Downloads.
    EXPECT_EQ(FileIO::read(home_ / "reopened"), (installed_ / "mirelo").string() + "\n");
}

TEST_F(InstallerTest, ReplacingEndsTheRunningEarlierCopyAndPutsThisOneInItsPlace) {
    // The earlier copy has to be in place and running before the offer, which then asks to replace
    // instead of to move.
    auto earlier = runEarlierCopy();
    const auto executable = makeBundle(home_ / "Downloads" / "Mirelo.app");
    AlertAnswerer answerer({"Replace and Reopen"});
    offer(executable);

    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].informative, replaceText);
    EXPECT_EQ(answerer.seen[0].buttons, (std::vector<std::string>{"Replace and Reopen", "Not Now"}));
    auto ended = ended_->get_future();
    // Ten seconds is far less than the 60 the earlier copy would sleep, so an end within that time
    // was brought about by the installer.
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto outcome = ended.get();
    EXPECT_EQ(outcome.reason, ChildProcess::TerminationReason::uncaughtSignal);
    // The earlier copy is asked to end with SIGTERM, which a real program can handle to shut down
    // in order. A forced kill would show as another signal.
    EXPECT_EQ(outcome.terminationStatus, SIGTERM);
    EXPECT_EQ(FileIO::read(installed_ / "resources" / "version"), "new");
    EXPECT_EQ(applicationsEntries(), (std::vector<std::string>{"Mirelo.app"}));
    EXPECT_EQ(quits_, 1);
    EXPECT_TRUE(waitForEvents([&] { return std::filesystem::exists(home_ / "reopened"); }));
}

TEST_F(InstallerTest, AFailingCopyKeepsTheEarlierCopyAndItsInstances) {
    auto earlier = runEarlierCopy();
    const auto executable = makeBundle(home_ / "Downloads" / "Mirelo.app");
    // Program folders hold no pipes: copying one fails.
    ASSERT_EQ(::mkfifo((home_ / "Downloads" / "Mirelo.app" / "resources" / "pipe").c_str(), 0600), 0);
    LogTail log;
    // Two answers are needed: the first accepts the offer, the second closes the alert that
    // reports the failure.
    AlertAnswerer answerer({"Replace and Reopen", "OK"});
    offer(executable);

    ASSERT_EQ(answerer.seen.size(), 2u);
    EXPECT_EQ(answerer.seen[1].text, "Couldn't move Mirelo");
    const std::string advice = "\n\nDrag Mirelo.app into your Applications folder by hand and open it from there.";
    const auto& informative = answerer.seen[1].informative;
    // The alert's text is the reason followed by the advice. The sizes are unsigned, so without
    // this check a shorter text would make the subtraction below wrap around to a huge position.
    ASSERT_GT(informative.size(), advice.size());
    EXPECT_EQ(informative.substr(informative.size() - advice.size()), advice);
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 1u);
    // The log gets the same reason as the alert, without the advice: what is left once the advice
    // is cut off the end.
    EXPECT_EQ(messages[0], "install: could not copy into ~/Applications \u2014 " +
                               informative.substr(0, informative.size() - advice.size()));

    EXPECT_EQ(FileIO::read(installed_ / "resources" / "version"), "old");
    EXPECT_EQ(applicationsEntries(), (std::vector<std::string>{"Mirelo.app"}));
    // The old files are intact and their process still runs, so a failed copy costs the user
    // neither. Ending the earlier instance must therefore wait until the copying has worked.
    EXPECT_TRUE(earlier->isRunning());
    EXPECT_EQ(quits_, 0);
    EXPECT_FALSE(declined());  // the offer returns at the next launch
    // Nobody else ends this child now, so the test does it, and waits for the end before the
    // temporary folder goes.
    earlier->terminate();
    EXPECT_EQ(ended_->get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(InstallerTest, AFileWhereTheApplicationsFolderBelongsFailsTheCopy) {
    // The home folder is first created by makeBundle() in the other tests, but here a file has to
    // be written into it earlier.
    std::filesystem::create_directories(home_);
    // A plain file with this name keeps a folder from being created there, so the copy fails
    // before anything is in place.
    FileIO::write(home_ / "Applications", "a file");
    const auto executable = makeBundle(home_ / "Downloads" / "Mirelo.app");
    AlertAnswerer answerer({"Move and Reopen", "OK"});
    offer(executable);
    ASSERT_EQ(answerer.seen.size(), 2u);
    EXPECT_EQ(answerer.seen[1].text, "Couldn't move Mirelo");
    // The file in the way belongs to the user and must survive the attempt unchanged.
    EXPECT_EQ(FileIO::read(home_ / "Applications"), "a file");
    EXPECT_EQ(quits_, 0);
}

}  // namespace
