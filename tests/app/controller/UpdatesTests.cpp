/*
 * Runs the update check and the installation end to end against a local https server, with real
 * archives unpacked and copied into a temporary home. A test first sets its home, running version
 * and published release, then calls controller(), which builds the controller and lets its launch
 * check pass before anything is counted. Checks are observed through updateAvailable, the log and
 * the alerts that AlertAnswerer records and answers. Installations end either in a recorded
 * relaunch and quit or in an alert, and the tests then look at what is left on disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "ControllerTestSupport.h"
#include "app/controller/AppController.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/Url.h"
#include "support/AudioTools.h"
#include "support/HttpsFileServer.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"
#include "support/qt/AlertAnswerer.h"

namespace mirelo {
namespace {

using platform::foundation::FileIO;
using platform::foundation::FixedEnvironment;
using testing::AlertAnswerer;
using testing::HttpsFileServer;
using testing::LogLines;
using testing::TempDir;
using testing::waitFor;
using Entry = testing::ZipBuilder::Entry;

const std::string expandFailed = "The downloaded archive couldn't be expanded.";

// A release host over https with one stable manifest, a home and scratch base of the test's
// own, and a controller whose relaunch and quit are recorded instead of done.
class UpdatesTest : public ::testing::Test {
protected:
    // TMPDIR names a folder that doesn't exist until this body has run, so the members initialised
    // before that must not need a temporary file once the variable is set.
    UpdatesTest() : tmp_("TMPDIR", (dir_ / "tmp").string()) {
        std::filesystem::create_directories(dir_ / "tmp");
        std::filesystem::create_directories(dir_ / "run");
        home_ = dir_ / "home";
        std::filesystem::create_directories(home_);
    }

    // The controller, made on first use (after the test chose its home and running version).
    AppController& controller() {
        // The home and the version are copied into the environment and settings here, so changing
        // home_ or running_ after the first call no longer reaches the controller. The options
        // hold a pointer to env_, which therefore has to outlive the controller.
        if (!controller_) {
            env_ = FixedEnvironment(platform::foundation::Environment::process().all());
            env_.set("HOME", home_.string());
            env_.set("XDG_RUNTIME_DIR", (dir_ / "run").string());
            auto options = testing::testOptions(dir_.path(), log_);
            options.environment = &env_;
            Updater::Settings settings;
            settings.baseAddress = server_.baseURL() + "/";
            settings.session.trustedCertificates = server_.certificate();
            settings.manifestTimeout = std::chrono::seconds(5);
            settings.downloadTimeout = std::chrono::seconds(5);
            settings.runningVersion = running_;
            options.updater = settings;
            // The program and its arguments go into one flat list, so a list holding just the
            // program's path also proves that it was launched without arguments.
            options.launchDetached = [this](const std::filesystem::path& executable,
                                            const std::vector<std::string>& arguments) {
                launched_.push_back(executable.string());
                for (const auto& argument : arguments) launched_.push_back(argument);
            };
            options.requestQuit = [this] { ++quits_; };
            testing::writeConfig(dir_ / "config.json", testing::testConfig(dir_ / "notes", dir_ / "context.json"));
            controller_ = std::make_unique<AppController>(std::move(options));
            // The launch asks the channel once by itself; the tests count what comes after.
            EXPECT_TRUE(waitFor([&] { return !server_.accessLog().empty() && controller_->workInFlight() == 0; }));
            // Leaves time for what is still queued on the main thread, so that the request count
            // and the emptied log below form a clean starting point. A release published before
            // the first call is already seen by the launch check, and its log line must not be
            // counted as the test's own.
            testing::spin(std::chrono::milliseconds(100));
            requestsAtLaunch_ = server_.accessLog().size();
            log_.clear();
        }
        return *controller_;
    }

    // Publishes `entries` as release `version` of the stable channel.
    UpdateRelease publish(const std::string& version, const std::vector<Entry>& entries) {
        testing::ZipBuilder::write(server_.root() / ("Mirelo-" + version + ".zip"), entries);
        // sha256sum prints the digest as 64 hex digits followed by the file name; only the digits
        // are kept.
        const auto digest = testing::AudioTools::capture(
                                "sha256sum " + testing::AudioTools::quoted(server_.root() / ("Mirelo-" + version + ".zip")))
                                .substr(0, 64);
        const std::string url = server_.baseURL() + "/Mirelo-" + version + ".zip";
        server_.put("appcast.json", R"({"version":")" + version + R"(","url":")" + url + R"(","sha256":")" + digest +
                                        R"(","size":1})");
        // Mirrors the manifest field by field, so a test can compare it with what a check found or
        // hand it straight to installUpdate without checking first.
        return {version, *platform::foundation::Url::fromString(url), digest, 1, std::nullopt};
    }

    // The mode applies to the program alone. new.txt has no counterpart in the old copy, which
    // shows that files beside the program arrive too.
    static std::vector<Entry> app(const std::string& content, mode_t mode = 0755) {
        return {Entry::folder("Mirelo.app/"), Entry::file("Mirelo.app/mirelo", content, mode),
                Entry::file("Mirelo.app/share/new.txt", "new")};
    }

    // Worked out on each call because a test may move home_ before it installs anything.
    std::filesystem::path installed() const { return home_ / "Applications" / "Mirelo.app"; }

    // old-only.txt is in no new release: if it is still there after an update, the new files were
    // laid over the old folder instead of replacing it.
    void installOld() {
        std::filesystem::create_directories(installed() / "share");
        FileIO::write(installed() / "mirelo", "old");
        FileIO::write(installed() / "share" / "old-only.txt", "old");
    }

    bool oldCopyWhole() const {
        return FileIO::read(installed() / "mirelo") == "old" && FileIO::read(installed() / "share/old-only.txt") == "old";
    }

    // directory_iterator also returns names that start with a dot, so a hidden working copy left
    // beside the program would show up in this list.
    std::vector<std::string> applicationsListing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(home_ / "Applications"))
            names.push_back(entry.path().filename());
        return names;
    }

    // Waits until the manifest was fetched and the answer has reached the main thread.
    void settle(std::size_t requests) {
        // The count starts after the launch, so settle(1) waits for the first request the test
        // itself caused. A request in the access log doesn't mean its answer was handled, hence
        // the wait for the work and the short spin after it.
        ASSERT_TRUE(waitFor([&] { return server_.accessLog().size() >= requestsAtLaunch_ + requests; }));
        ASSERT_TRUE(waitFor([&] { return controller().workInFlight() == 0; }));
        testing::spin(std::chrono::milliseconds(100));
    }

    // A finished installation asks to quit and a failed one shows an alert, so either ends the
    // wait; false means the time ran out. It doesn't suit a test that expects a question first,
    // since that alert would end the wait too early.
    bool installEnded(const AlertAnswerer& answerer) {
        return waitFor([&] { return quits_ > 0 || !answerer.seen.empty(); });
    }

    TempDir dir_;
    HttpsFileServer server_;  // made before the temporary folder below is in place
    testing::ScopedEnv tmp_;
    std::filesystem::path home_;
    std::string running_ = "1.0.0";
    FixedEnvironment env_;
    LogLines log_;
    // Written by callbacks that hold a pointer to this fixture, as is quits_; both are declared
    // before controller_ and so outlive it.
    std::vector<std::string> launched_;
    int quits_ = 0;
    std::size_t requestsAtLaunch_ = 0;
    std::unique_ptr<AppController> controller_;
};

struct VersionCase {
    std::string name;
    std::string running;
    std::string published;
    bool newer;
};

class Versions : public UpdatesTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(Versions, TheQuietCheckAnnouncesOnlyANewerRelease) {
    running_ = GetParam().running;
    const auto release = publish(GetParam().published, app("new"));
    // In place before the controller exists, so an alert raised by the launch check would be
    // recorded as well.
    AlertAnswerer answerer;
    controller().checkForUpdatesQuietly();
    settle(1);
    EXPECT_TRUE(answerer.seen.empty());
    if (GetParam().newer) {
        // Compares every field, and the version as published: for the "newer" case it is "v1.10.0"
        // with its prefix, both here and in the log line.
        EXPECT_EQ(controller().updateAvailable(), release);
        EXPECT_EQ(log_.lines(),
                  std::vector<std::string>{"update: " + GetParam().published + " available (have " + running_ + ")"});
    } else {
        EXPECT_FALSE(controller().updateAvailable());
        EXPECT_TRUE(log_.lines().empty());
    }
}

TEST_P(Versions, TheInteractiveCheckSaysWhatItFound) {
    running_ = GetParam().running;
    const auto release = publish(GetParam().published, app("new"));
    AlertAnswerer answerer({"Cancel"});
    controller().checkForUpdatesInteractive();
    ASSERT_TRUE(waitFor([&] { return !answerer.seen.empty(); }));
    // The alert has already been seen, so this only lets the check run out; the count below then
    // proves that no second alert followed.
    settle(1);
    ASSERT_EQ(answerer.seen.size(), 1u);
    if (GetParam().newer) {
        EXPECT_EQ(answerer.seen[0].text, "Update available");
        EXPECT_EQ(answerer.seen[0].informative, "Mirelo " + GetParam().published + " is available (you have " +
                                                    running_ + "). Download and install now?");
        EXPECT_EQ(answerer.seen[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
        // Declined: the banner still shows, nothing is downloaded.
        EXPECT_EQ(controller().updateAvailable(), release);
        EXPECT_FALSE(log_.contains("update: downloading"));
    } else {
        EXPECT_EQ(answerer.seen[0].text, "You're up to date");
        EXPECT_EQ(answerer.seen[0].informative, "Mirelo " + running_ + " is the latest version.");
        EXPECT_EQ(answerer.seen[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_FALSE(controller().updateAvailable());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Versions,
                         ::testing::Values(VersionCase{"equal", "1.2.0", "1.2.0", false},
                                           VersionCase{"olderWhileAPrereleaseRuns", "1.3.0-beta.1", "1.2.0", false},
                                           VersionCase{"newer", "1.2.0", "v1.10.0", true}),
                         [](const auto& info) { return info.param.name; });

// Both checks meet the same failure, and they differ only in whether the user hears of it. Neither
// may leave a release on offer.
TEST_F(UpdatesTest, ACheckThatFailsIsSilentQuietlyAndShownOnDemand) {
    AlertAnswerer answerer;  // no manifest published: 404 on the stable channel
    controller().checkForUpdatesQuietly();
    settle(1);
    EXPECT_TRUE(answerer.seen.empty());
    EXPECT_TRUE(log_.lines().empty());

    controller().checkForUpdatesInteractive();
    ASSERT_TRUE(waitFor([&] { return !answerer.seen.empty(); }));
    EXPECT_EQ(answerer.seen[0].text, "Couldn't check for updates");
    EXPECT_EQ(answerer.seen[0].informative,
              "There's no stable release published right now. Turn on \"Ride the beta train\" above to receive "
              "pre-release builds.");
    EXPECT_FALSE(controller().updateAvailable());
}

TEST_F(UpdatesTest, InstallsReplacesTheOldCopyAndRelaunchesIt) {
    installOld();
    const auto release = publish("2.0.0", app("#!/bin/sh\necho new\n"));
    AlertAnswerer answerer;
    controller().installUpdate(release);
    ASSERT_TRUE(installEnded(answerer));
    EXPECT_TRUE(answerer.seen.empty());
    EXPECT_EQ(FileIO::read(installed() / "mirelo"), "#!/bin/sh\necho new\n");
    EXPECT_EQ(FileIO::read(installed() / "share/new.txt"), "new");
    EXPECT_FALSE(std::filesystem::exists(installed() / "share/old-only.txt"));
    EXPECT_EQ(applicationsListing(), std::vector<std::string>{"Mirelo.app"});  // no hidden copy left
    EXPECT_EQ(launched_, std::vector<std::string>{(installed() / "mirelo").string()});
    EXPECT_EQ(quits_, 1);
    // The full log in order: nothing may come between the download and the relaunch, and no
    // failure line may appear.
    EXPECT_EQ(log_.lines(), (std::vector<std::string>{"update: downloading 2.0.0",
                                                      "update: installed 2.0.0 \u2192 " + installed().string() +
                                                          "; relaunching"}));
    // Unpacked into a folder of its own in the private scratch base, kept afterwards.
    std::vector<std::string> unpacked;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "run/mirelo"))
        if (entry.path().filename().string().starts_with("MireloUpdate-")) unpacked.push_back(entry.path().filename());
    ASSERT_EQ(unpacked.size(), 1u);
    // Parsing alone might accept lower case too; comparing the name with the parsed value's own
    // text also fixes the spelling.
    const auto uuid = unpacked[0].substr(std::string("MireloUpdate-").size());
    EXPECT_TRUE(platform::foundation::Uuid::parse(uuid));
    EXPECT_EQ(uuid, platform::foundation::Uuid::parse(uuid)->string());  // upper case
}

TEST_F(UpdatesTest, ASetIdProgramIsInstalledWithoutThatBit) {
    // 06755 is 0755 plus the set-user-ID (04000) and set-group-ID (02000) bits.
    const auto release = publish("2.0.0", app("#!/bin/sh\n", 06755));
    // With the folder already there, no question about creating it comes up, and an alert can only
    // mean failure.
    std::filesystem::create_directories(home_ / "Applications");
    AlertAnswerer answerer;
    controller().installUpdate(release);
    ASSERT_TRUE(installEnded(answerer));
    struct stat info {};
    ASSERT_EQ(::stat((installed() / "mirelo").c_str(), &info), 0);
    // The mask drops the file type but keeps the set-ID and sticky bits, so equality with 0755
    // shows that both set-ID bits are gone.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

struct UnusableCase {
    std::string name;
    std::vector<Entry> entries;
};

class UnusableArchive : public UpdatesTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableArchive, ReplacesNothing) {
    installOld();
    const auto release = publish("2.0.0", GetParam().entries);
    AlertAnswerer answerer;
    controller().installUpdate(release);
    ASSERT_TRUE(installEnded(answerer));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, "Update failed");
    EXPECT_EQ(answerer.seen[0].informative, expandFailed);
    EXPECT_TRUE(oldCopyWhole());
    EXPECT_EQ(applicationsListing(), std::vector<std::string>{"Mirelo.app"});
    EXPECT_EQ(quits_, 0);
    EXPECT_TRUE(launched_.empty());
    // This failure shows in the alert only. A failed copy or a checksum mismatch adds a "FAILED"
    // line to the log, an archive that can't be used doesn't.
    EXPECT_EQ(log_.lines(), std::vector<std::string>{"update: downloading 2.0.0"});
    EXPECT_FALSE(std::filesystem::exists(home_ / "x"));
}

// The first three archives hold a runnable program, so the one entry or link that points outside
// must be enough to refuse them. The other three stay inside but offer nothing to run: no
// Mirelo.app, no mirelo in it, or a mirelo with mode 0644, which lacks the execute bits.
INSTANTIATE_TEST_SUITE_P(
    Table, UnusableArchive,
    ::testing::Values(
        UnusableCase{"parentEntry", {Entry::file("Mirelo.app/mirelo", "x", 0755), Entry::file("../x", "escaped")}},
        UnusableCase{"absoluteEntry",
                     {Entry::file("Mirelo.app/mirelo", "x", 0755), Entry::file("/tmp/mirelo-update-abs", "x")}},
        UnusableCase{"linkLeaving",
                     {Entry::file("Mirelo.app/mirelo", "x", 0755), Entry::symlink("Mirelo.app/home", "../../../home")}},
        UnusableCase{"noApp", {Entry::file("README.txt", "nothing to run")}},
        UnusableCase{"appWithoutProgram", {Entry::file("Mirelo.app/readme", "x", 0755)}},
        UnusableCase{"programNotExecutable", {Entry::file("Mirelo.app/mirelo", "x", 0644)}}),
    [](const auto& info) { return info.param.name; });

// The fixture makes the home without an Applications folder, so the installer has to ask. The
// question comes after the download has begun, as the log shows, and declining is no failure: no
// second alert, no "FAILED" line and no quit.
TEST_F(UpdatesTest, ADeclinedApplicationsFolderEndsSilently) {
    const auto release = publish("2.0.0", app("new"));
    AlertAnswerer answerer({"Cancel"});
    controller().installUpdate(release);
    ASSERT_TRUE(waitFor([&] { return !answerer.seen.empty(); }));
    // Nothing marks the end of a declined installation, so the test waits a while for a second
    // alert or a quit that must not come.
    testing::spin(std::chrono::milliseconds(200));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, "Create ~/Applications?");
    EXPECT_EQ(answerer.seen[0].informative,
              "Mirelo installs to your personal Applications folder, which needs no administrator. Create "
              "~/Applications now?");
    EXPECT_FALSE(std::filesystem::exists(home_ / "Applications"));
    EXPECT_EQ(log_.lines(), std::vector<std::string>{"update: downloading 2.0.0"});
    EXPECT_EQ(quits_, 0);
}

TEST_F(UpdatesTest, AnAcceptedApplicationsFolderIsCreated) {
    const auto release = publish("2.0.0", app("new"));
    AlertAnswerer answerer({"OK"});
    controller().installUpdate(release);
    // Waits for the quit alone, because the question about the folder is itself an alert and would
    // satisfy installEnded before anything was copied.
    ASSERT_TRUE(waitFor([&] { return quits_ > 0; }));
    EXPECT_EQ(FileIO::read(installed() / "mirelo"), "new");
}

TEST_F(UpdatesTest, ACopyThatFailsHalfWayLeavesTheOldCopyWhole) {
    // A home so deep that the copy's hidden folder runs past the system's path limit partway
    // through the program folder, while the unpacking folder (in the short scratch base) holds it.
    const std::string segment(200, 'h');
    // Six segments add 6 × 201 = 1206 characters to the home, and the archive's deep path below
    // has 10 + 14 × 201 + 5 = 2829. Together that is 4035, and the temporary folder, Applications
    // and the hidden folder's name take it past Linux's 4096. Each segment of 200 stays under the
    // 255 allowed for one name. The home must be changed before installOld and the first
    // controller() call, which both use it.
    for (int i = 0; i < 6; ++i) home_ /= segment;
    std::filesystem::create_directories(home_);
    installOld();
    std::vector<Entry> entries = app("new");
    std::string deep = "Mirelo.app";
    for (int i = 0; i < 14; ++i) deep += "/" + std::string(200, 'd');
    entries.push_back(Entry::file(deep + "/data", "deep"));
    const auto release = publish("2.0.0", entries);
    AlertAnswerer answerer;
    controller().installUpdate(release);
    ASSERT_TRUE(installEnded(answerer));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, "Update failed");
    EXPECT_NE(answerer.seen[0].informative.find("couldn't be copied"), std::string::npos) << answerer.seen[0].informative;
    EXPECT_TRUE(oldCopyWhole());
    EXPECT_EQ(applicationsListing(), std::vector<std::string>{"Mirelo.app"});
    EXPECT_EQ(quits_, 0);
    ASSERT_EQ(log_.lines().size(), 2u);
    EXPECT_EQ(log_.lines()[1], "update: FAILED \u2014 " + answerer.seen[0].informative);
}

TEST_F(UpdatesTest, AMismatchedDownloadFailsTheInstallation) {
    installOld();
    auto release = publish("2.0.0", app("new"));
    // Only the release handed to the installer is changed; the server still publishes the real
    // digest. The failure therefore shows that the download is checked against the release passed
    // in, not against a manifest fetched again.
    release.sha256 = std::string(64, '0');
    AlertAnswerer answerer;
    controller().installUpdate(release);
    ASSERT_TRUE(installEnded(answerer));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, "Update failed");
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message and leaves the rest open.
    EXPECT_EQ(answerer.seen[0].informative.rfind("The downloaded update didn't match its published checksum", 0), 0u);
    EXPECT_EQ(log_.lines().back(), "update: FAILED \u2014 " + answerer.seen[0].informative);
    EXPECT_TRUE(oldCopyWhole());
}

}  // namespace
}  // namespace mirelo
