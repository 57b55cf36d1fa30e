/*
 * Exercises opening a file through an external opener program and revealing it through a file
 * manager on D-Bus. The fixture replaces the real opener with a recorder and gives the workspace
 * its own environment, so a test picks its route by setting or leaving out the bus address. When
 * the reveal cannot be served over the bus, the recorder should see the containing folder instead.
 * Results arrive asynchronously, so the tests wait before they look at the recorded calls.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <fstream>

#include "platform/appkit/Workspace.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/Url.h"
#include "support/ArgumentRecorder.h"
#include "support/PrivateBus.h"
#include "support/TempDir.h"
#include "support/qt/FakeFileManager.h"

namespace platform::appkit {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::ArgumentRecorder;
using mirelo::testing::FakeFileManager;
using mirelo::testing::PrivateBus;
using mirelo::testing::TempDir;

class OpenAndReveal : public ::testing::Test {
protected:
    // Members are initialised in declaration order before this body runs, so dir_ must stay ahead
    // of opener_ and folder_, and folder_ ahead of file_.
    OpenAndReveal() {
        env_.set("PATH", "/usr/bin:/bin");
        fs::create_directories(folder_);
        std::ofstream(file_) << "# note\n";
    }

    // The options carry a pointer to env_, so a test can still change the environment up to the
    // call. Tests use the result as a temporary, which is gone before they start waiting for the
    // outcome.
    Workspace workspace() {
        Workspace::Options options;
        options.opener = opener_.program();
        options.environment = &env_;
        options.revealTimeout = std::chrono::milliseconds(3000);
        return Workspace(options);
    }
    bool openerRuns(std::size_t count) {
        // The 10 s limit leaves room for the 3 s reveal timeout to run out first and the fallback
        // to start after it.
        return QTest::qWaitFor([&] { return opener_.runs().size() >= count; }, 10000);
    }

    TempDir dir_;
    ArgumentRecorder opener_{dir_.path(), "opener"};
    foundation::FixedEnvironment env_;
    // A folder and file name a shell would read as commands, quotes and a non-ASCII letter.
    fs::path folder_ = dir_ / "it's $(touch pwned) `touch pwned2` \"x\" caf\u00E9";
    fs::path file_ = folder_ / "Stand-up notes.md";
};

TEST_F(OpenAndReveal, OpeningHandsTheOpenerThePathAsItsOneArgument) {
    EXPECT_TRUE(workspace().open(file_));
    ASSERT_TRUE(opener_.waitForRuns(1));
    EXPECT_EQ(opener_.runs()[0], std::vector<std::string>{file_.string()});
    // A shell expanding the folder name would have run touch with these relative names, so they
    // are looked for in the working directory.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists("pwned2"));
}

TEST_F(OpenAndReveal, AnOpenerThatCannotStartReportsFalse) {
    Workspace::Options options;
    options.opener = dir_ / "no-such-opener";
    options.environment = &env_;
    EXPECT_FALSE(Workspace(options).open(file_));

    options.opener = "no-such-opener-on-path";  // a bare name is looked for on PATH
    EXPECT_FALSE(Workspace(options).open(file_));
}

TEST_F(OpenAndReveal, RevealAsksTheFileManagerToShowTheItem) {
    PrivateBus bus;
    FakeFileManager fileManager(bus.address());
    env_.set("DBUS_SESSION_BUS_ADDRESS", bus.address());

    workspace().activateFileViewerSelecting({file_});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.calls().empty(); }, 10000));
    ASSERT_EQ(fileManager.calls().size(), 1u);
    EXPECT_EQ(fileManager.calls()[0].uris, std::vector<std::string>{foundation::Url::fileURL(file_).absoluteString()});
    EXPECT_EQ(fileManager.calls()[0].startupId, "");
    // Leaves time for a late fallback to show up; checking at once could miss an opener started
    // just after the D-Bus call.
    QTest::qWait(100);
    EXPECT_TRUE(opener_.runs().empty());
}

TEST_F(OpenAndReveal, WithoutAFileManagerTheFolderOpens) {
    PrivateBus bus;  // nobody owns the file manager's name, and nothing is activated
    env_.set("DBUS_SESSION_BUS_ADDRESS", bus.address());
    workspace().activateFileViewerSelecting({file_});
    ASSERT_TRUE(openerRuns(1));
    EXPECT_EQ(opener_.runs()[0], std::vector<std::string>{folder_.string()});
}

TEST_F(OpenAndReveal, WithoutABusTheFolderOpens) {
    // env_ never receives a bus address here, unlike the test above, where the bus exists but has
    // no file manager on it.
    workspace().activateFileViewerSelecting({file_});
    ASSERT_TRUE(openerRuns(1));
    EXPECT_EQ(opener_.runs()[0], std::vector<std::string>{folder_.string()});
}

}  // namespace
}  // namespace platform::appkit
