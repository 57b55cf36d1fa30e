#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/inbox/DeviceInboxWatcher.h"
#include "platform/foundation/FileIO.h"
#include "support/ManualTimerSource.h"
#include "support/ScriptedExecutor.h"
#include "support/TempDir.h"

using namespace mirelo;
using namespace std::chrono_literals;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Uuid;

namespace {

class InboxWatcher : public ::testing::Test {
protected:
    // A complete capture in the Inbox of `root`, starting `minute` minutes after 09:00.
    Uuid addCapture(const std::filesystem::path& root, int minute) {
        std::filesystem::create_directories(DeviceInbox::inbox(root));
        DeviceCapture capture;
        capture.id = Uuid::random();
        capture.deviceName = "Anna's phone";
        capture.deviceModel = "Pixel 8";
        capture.startedAt = Date::fromUnixSeconds(1741078800 + 60.0 * minute);
        capture.duration = 30;
        capture.audioFilename = capture.id.string() + ".m4a";
        capture.appVersion = "1.4.0";
        FileIO::write(DeviceInbox::inbox(root) / (capture.id.string() + ".json"),
                      DeviceInbox::makeEncoder().encode(capture));
        FileIO::write(DeviceInbox::inbox(root) / capture.audioFilename, "audio");
        return capture.id;
    }

    // The ticks of the timer, delivered on the owner's thread.
    void tick() {
        timers.tick();
        owner.drain();
    }

    std::vector<std::vector<Uuid>> batches() const {
        std::vector<std::vector<Uuid>> ids;
        for (const auto& batch : found) {
            ids.emplace_back();
            for (const auto& pending : batch) ids.back().push_back(pending.capture.id);
        }
        return ids;
    }

    mirelo::testing::TempDir dir;
    std::filesystem::path root = dir / "Phone";
    mirelo::testing::ScriptedExecutor owner;
    mirelo::testing::ManualTimerSource timers;
    std::vector<std::vector<DeviceInbox::Pending>> found;
    std::vector<std::string> logged;
    DeviceInboxWatcher watcher{[this](std::vector<DeviceInbox::Pending> batch) { found.push_back(std::move(batch)); },
                               owner.executor(), timers, [this](std::string line) { logged.push_back(std::move(line)); }};
};

TEST_F(InboxWatcher, ScansAtOnceThenEveryThirtySeconds) {
    const Uuid first = addCapture(root, 1);
    watcher.retarget(root);
    EXPECT_EQ(batches(), (std::vector<std::vector<Uuid>>{{first}})) << "before the first tick";
    EXPECT_EQ(timers.live(), 1u);
    EXPECT_EQ(timers.interval(), 30s);

    watcher.seen.insert(first);
    const Uuid second = addCapture(root, 2);
    tick();
    EXPECT_EQ(batches(), (std::vector<std::vector<Uuid>>{{first}, {second}}));
}

TEST_F(InboxWatcher, ThreeNewCapturesMakeOneCallAndOneLine) {
    const Uuid a = addCapture(root, 3), b = addCapture(root, 1), c = addCapture(root, 2);
    watcher.retarget(root);
    EXPECT_EQ(batches(), (std::vector<std::vector<Uuid>>{{b, c, a}}));
    EXPECT_EQ(logged, (std::vector<std::string>{"device inbox: 3 new captures from Phone"}));
}

TEST_F(InboxWatcher, SeenCapturesAreNeverOfferedAgain) {
    const Uuid a = addCapture(root, 1);
    watcher.seen.insert(a);
    watcher.retarget(root);
    tick();
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(logged.empty()) << "a scan that finds only seen captures logs nothing";
    const Uuid b = addCapture(root, 2);
    tick();
    EXPECT_EQ(batches(), (std::vector<std::vector<Uuid>>{{b}}));
    tick();  // offered again until the owner records it
    EXPECT_EQ(found.size(), 2u);
}

TEST_F(InboxWatcher, AnUnreadableInboxIsLoggedAtEveryTick) {
    std::filesystem::create_directories(root);
    FileIO::write(DeviceInbox::inbox(root), "not a folder");
    watcher.retarget(root);
    tick();
    tick();
    const std::string line = "device inbox: can't read the device inbox at " + DeviceInbox::inbox(root).string();
    EXPECT_EQ(logged, (std::vector<std::string>{line, line, line}));
    EXPECT_TRUE(found.empty());
}

// A sidecar skipped for what it names is said once, not at every look; watching the inbox
// anew says it again.
TEST_F(InboxWatcher, ASkippedSidecarIsLoggedOncePerInbox) {
    const Uuid id = addCapture(root, 0);
    const auto audio = DeviceInbox::inbox(root) / (id.string() + ".m4a");
    std::filesystem::remove(audio);
    std::filesystem::create_symlink(dir / "elsewhere.m4a", audio);
    FileIO::write(dir / "elsewhere.m4a", "audio");
    watcher.retarget(root);
    for (int i = 0; i < 4; ++i) tick();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("is a symbolic link"), std::string::npos) << logged[0];
    watcher.retarget(root);
    EXPECT_EQ(logged.size(), 2u);
    EXPECT_TRUE(found.empty());
}

TEST_F(InboxWatcher, AMissingInboxIsQuiet) {
    watcher.retarget(dir / "nowhere");
    tick();
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(found.empty());
}

TEST_F(InboxWatcher, RetargetingKeepsOneTimerAndNoneStops) {
    const std::filesystem::path other = dir / "Tablet";
    addCapture(root, 1);
    const Uuid onTablet = addCapture(other, 2);
    watcher.retarget(root);
    timers.tick();  // a tick posted for the old folder, not yet run
    watcher.retarget(other);
    EXPECT_EQ(timers.live(), 1u);
    owner.drain();
    ASSERT_EQ(found.size(), 2u) << "the old folder's late tick does nothing";
    EXPECT_EQ(found[1][0].capture.id, onTablet);

    watcher.retarget(std::nullopt);
    EXPECT_EQ(timers.live(), 0u);
    tick();
    EXPECT_EQ(found.size(), 2u);
}

TEST_F(InboxWatcher, TicksAfterTheWatcherIsGoneDoNothing) {
    addCapture(root, 1);
    std::vector<int> calls;
    {
        DeviceInboxWatcher shortLived([&](auto) { calls.push_back(1); }, owner.executor(), timers, {});
        shortLived.retarget(root);
        timers.tick();
        EXPECT_EQ(calls.size(), 1u);
    }
    EXPECT_EQ(timers.live(), 0u);
    owner.drain();
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
