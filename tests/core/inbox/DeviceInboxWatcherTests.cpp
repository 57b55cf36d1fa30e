#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/inbox/DeviceInboxWatcher.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "support/BrokenUtf8.h"
#include "support/ManualTimerSource.h"
#include "support/ScriptedExecutor.h"
#include "support/TempDir.h"

using namespace mirelo;
using namespace std::chrono_literals;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Text;
using platform::foundation::UserDefaults;
using platform::foundation::Uuid;

namespace {

class InboxWatcher : public ::testing::Test {
protected:
    // A capture in the Inbox of `root`, starting `minute` minutes after 09:00: its audio file
    // (named after its id unless given a name) holding `bytes`.
    Uuid addCapture(const std::filesystem::path& root, int minute, const std::optional<std::string>& audioName = {},
                    const std::string& bytes = "audio") {
        std::filesystem::create_directories(DeviceInbox::inbox(root));
        DeviceCapture capture;
        capture.id = Uuid::random();
        capture.deviceName = "Anna's phone";
        capture.deviceModel = "Pixel 8";
        capture.startedAt = Date::fromUnixSeconds(1741078800 + 60.0 * minute);
        capture.duration = 30;
        capture.audioFilename = audioName.value_or(capture.id.string() + ".m4a");
        capture.appVersion = "1.4.0";
        FileIO::write(DeviceInbox::inbox(root) / (capture.id.string() + ".json"),
                      DeviceInbox::makeEncoder().encode(capture));
        FileIO::write(DeviceInbox::inbox(root) / capture.audioFilename, bytes);
        return capture.id;
    }

    // How the watcher knows a capture added here (its audio named after its id) once imported.
    std::string seenAs(const Uuid& id) const {
        return DeviceInboxRefusals::fingerprint(DeviceInbox::inbox(root) / (id.string() + ".m4a"), id);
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
    std::vector<DeviceInbox::Refusal> refused;
    std::vector<std::string> logged;
    DeviceInboxWatcher watcher{[this](std::vector<DeviceInbox::Pending> batch,
                                      std::vector<DeviceInbox::Refusal> refusals) {
                                   if (!batch.empty()) found.push_back(std::move(batch));
                                   refused.insert(refused.end(), refusals.begin(), refusals.end());
                               },
                               owner.executor(), timers, [this](std::string line) { logged.push_back(std::move(line)); }};
};

TEST_F(InboxWatcher, ScansAtOnceThenEveryThirtySeconds) {
    const Uuid first = addCapture(root, 1);
    watcher.retarget(root);
    EXPECT_EQ(batches(), (std::vector<std::vector<Uuid>>{{first}})) << "before the first tick";
    EXPECT_EQ(timers.live(), 1u);
    EXPECT_EQ(timers.interval(), 30s);

    watcher.seen.insert(seenAs(first));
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
    watcher.seen.insert(seenAs(a));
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
        DeviceInboxWatcher shortLived([&](auto, auto) { calls.push_back(1); }, owner.executor(), timers, {});
        shortLived.retarget(root);
        timers.tick();
        EXPECT_EQ(calls.size(), 1u);
    }
    EXPECT_EQ(timers.live(), 0u);
    owner.drain();
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace

namespace {

// A watcher with the owner's memory of refusals and a clock of the test's: its owner refuses and
// remembers what the watcher hands it as refused, as the app does.
class RefusingWatcher : public InboxWatcher {
protected:
    RefusingWatcher() {
        DeviceInboxWatcher::Options options;
        options.emptyPatience = 60s;
        options.now = [this] { return now; };
        options.refusals = &refusals;
        refusing = std::make_unique<DeviceInboxWatcher>(
            [this](std::vector<DeviceInbox::Pending> batch, std::vector<DeviceInbox::Refusal> refusals) {
                if (!batch.empty()) found.push_back(std::move(batch));
                for (auto& refusal : refusals) {
                    this->refusals.remember(DeviceInboxRefusals::fingerprint(refusal.file, refusal.capture));
                    refused.push_back(std::move(refusal));
                }
            },
            owner.executor(), timers, [this](std::string line) { logged.push_back(std::move(line)); },
            std::move(options));
    }

    void wait(double seconds) {
        now = now.adding(seconds);
        tick();
    }
    std::vector<std::string> refusedNames() const {
        std::vector<std::string> names;
        for (const auto& refusal : refused) names.push_back(refusal.name);
        return names;
    }

    Date now = Date::fromUnixSeconds(1765794600);
    UserDefaults defaults{dir / "defaults.json"};
    DeviceInboxRefusals refusals{defaults, "deviceInboxRefused"};
    std::unique_ptr<DeviceInboxWatcher> refusing;
};

// An empty audio file is taken for one still arriving until it has stayed the same and empty
// for the patience; then its capture is refused once, named as the user named the file.
TEST_F(RefusingWatcher, AnAudioFileThatStaysEmptyIsRefusedOnceAfterThePatience) {
    const Uuid capture = addCapture(root, 0, "Memo 12.WAV", "");
    refusing->retarget(root);
    wait(30);
    wait(29.5);
    EXPECT_TRUE(refused.empty()) << "still arriving";
    wait(0.5);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].name, "Memo 12.WAV");
    EXPECT_EQ(refused[0].reason, "the file is empty");
    EXPECT_EQ(refused[0].capture, capture);
    for (int i = 0; i < 4; ++i) wait(30);
    EXPECT_EQ(refused.size(), 1u);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(logged.empty()) << "nothing counted as new";

    // Filled at last, it is a capture like any other.
    FileIO::write(DeviceInbox::inbox(root) / "Memo 12.WAV", "audio");
    wait(30);
    EXPECT_EQ(batches(), (std::vector<std::vector<Uuid>>{{capture}}));
}

// A file that changes while empty (rewritten, touched) starts its wait again, and one that gets
// its content in time is handed on, never refused.
TEST_F(RefusingWatcher, AnEmptyFileThatChangesStartsItsWaitAgain) {
    const Uuid slow = addCapture(root, 0, "slow.m4a", "");
    const Uuid filled = addCapture(root, 1, "filled.m4a", "");
    refusing->retarget(root);
    wait(40);
    const timespec later[2] = {{0, UTIME_OMIT}, {1765794640, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (DeviceInbox::inbox(root) / "slow.m4a").c_str(), later, 0), 0);
    FileIO::write(DeviceInbox::inbox(root) / "filled.m4a", "audio");
    wait(10);
    EXPECT_EQ(batches(), (std::vector<std::vector<Uuid>>{{filled}}));
    wait(50);
    EXPECT_TRUE(refused.empty()) << "the touched file waits from the look that saw it changed";
    wait(10);
    EXPECT_EQ(refusedNames(), std::vector<std::string>{"slow.m4a"});
    EXPECT_EQ(refused[0].capture, slow);
}

// Files whose names are not UTF-8 are refused at the first look, each shown as one line of
// text; every other name (not a sidecar's, so not a capture) is left alone. Seeds print the bytes.
TEST_F(RefusingWatcher, FilesWhoseNamesAreNotUtf8AreRefusedAtOnceShownSafely) {
    std::filesystem::create_directories(DeviceInbox::inbox(root));
    std::set<std::string> expected;
    for (unsigned seed = 0; seed < 120; ++seed) {
        std::string name = "n" + std::to_string(seed) + mirelo::testing::BrokenUtf8::text(seed).substr(0, 120) + ".wav";
        for (char& c : name)
            if (c == '/' || c == '\0') c = '_';
        FileIO::write(DeviceInbox::inbox(root) / name, "bytes of " + name);
        if (!Text::isValidUtf8(name)) {
            expected.insert(DeviceInbox::displayName(name));
            SCOPED_TRACE("seed " + std::to_string(seed) + ", bytes " + mirelo::testing::BrokenUtf8::bytes(name));
            EXPECT_TRUE(Text::isValidUtf8(DeviceInbox::displayName(name)));
        }
    }
    ASSERT_GT(expected.size(), 50u);
    refusing->retarget(root);
    const std::vector<std::string> names = refusedNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    EXPECT_EQ(names.size(), expected.size()) << "each once";
    for (const auto& refusal : refused) EXPECT_EQ(refusal.reason, "its name is not valid UTF-8");
    wait(30);
    refusing->retarget(root);
    EXPECT_EQ(refused.size(), expected.size()) << "remembered, not refused again";
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(logged.empty());
}

// What an earlier launch refused is neither handed on nor counted as new while the file stands
// as it was; the memory drops a file that is gone or changed, and keeps all while the inbox is
// away.
TEST_F(RefusingWatcher, RememberedRefusalsAreNotNewAndGoWithTheirFiles) {
    const Uuid kept = addCapture(root, 1);
    const Uuid replaced = addCapture(root, 2);
    const Uuid removed = addCapture(root, 3);
    for (const Uuid& id : {kept, replaced, removed})
        refusals.remember(
            DeviceInboxRefusals::fingerprint(DeviceInbox::inbox(root) / (id.string() + ".m4a"), id));
    FileIO::write(dir / "elsewhere", "");
    refusing->retarget(dir / "elsewhere");
    EXPECT_EQ(defaults.stringArray("deviceInboxRefused")->size(), 3u) << "no inbox there: nothing forgotten";

    refusing->retarget(root);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(logged.empty()) << "no \"new capture\" line for what was refused before";

    FileIO::write(DeviceInbox::inbox(root) / (replaced.string() + ".m4a"), "other audio");
    std::filesystem::remove(DeviceInbox::inbox(root) / (removed.string() + ".m4a"));
    tick();
    EXPECT_EQ(batches(), (std::vector<std::vector<Uuid>>{{replaced}}));
    EXPECT_EQ(logged, (std::vector<std::string>{"device inbox: 1 new capture from Phone"}));
    const auto stored = defaults.stringArray("deviceInboxRefused").value_or(std::vector<std::string>{});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].starts_with(kept.string() + " ")) << stored[0];
}

}  // namespace
