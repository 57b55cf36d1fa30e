#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <unordered_set>
#include <vector>
#include <string>

#include "core/inbox/DeviceInboxRefusals.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "support/BrokenUtf8.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::foundation::FileIO;
using platform::foundation::Text;
using platform::foundation::UserDefaults;
using platform::foundation::Uuid;

namespace {

constexpr const char* refusalsKey = "deviceInboxRefused";

class InboxRefusals : public ::testing::Test {
protected:
    std::filesystem::path file(const std::string& name, const std::string& bytes = "audio") {
        FileIO::write(dir / name, bytes);
        return dir / name;
    }
    std::vector<std::string> stored() const { return defaults.stringArray(refusalsKey).value_or(std::vector<std::string>{}); }

    mirelo::testing::TempDir dir;
    UserDefaults defaults{dir / "defaults.json"};
};

// A refusal is remembered for the file as it stands, by the next launch too; a file that
// changes (its bytes or its time) is looked at afresh.
TEST_F(InboxRefusals, ARefusalHoldsForTheFileAsItStandsAcrossLaunches) {
    const Uuid id = Uuid::random();
    const auto audio = file("memo.wav", "not audio");
    const std::string fingerprint = DeviceInboxRefusals::fingerprint(audio, id);
    ASSERT_TRUE(fingerprint.starts_with(id.string() + " 9 ")) << fingerprint;
    {
        DeviceInboxRefusals refusals(defaults, refusalsKey);
        EXPECT_FALSE(refusals.remembers(fingerprint));
        refusals.remember(fingerprint);
        refusals.remember(fingerprint);
        EXPECT_TRUE(refusals.remembers(fingerprint));
    }
    EXPECT_EQ(stored(), std::vector<std::string>{fingerprint}) << "once, however often refused";
    DeviceInboxRefusals later(defaults, refusalsKey);
    EXPECT_TRUE(later.remembers(fingerprint));

    FileIO::write(audio, "not audio either");
    EXPECT_FALSE(later.remembers(DeviceInboxRefusals::fingerprint(audio, id)));
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file("same.wav", "not audio").c_str(), times, 0), 0);
    EXPECT_NE(DeviceInboxRefusals::fingerprint(dir / "same.wav", id), fingerprint) << "another time";
    EXPECT_EQ(DeviceInboxRefusals::fingerprint(dir / "gone.wav", id), "");
    later.remember("");
    EXPECT_FALSE(later.remembers(""));
}

// Two files of one capture's id, of one size and one time (written within the clock's tick, or
// given it), are two files; an entry as earlier versions stored it (without the file number)
// still holds for its file, and is kept while that file is there.
TEST_F(InboxRefusals, TwoFilesOfOneIdAreTwoFilesAndEarlierEntriesStillHold) {
    const Uuid id = Uuid::random();
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 250}};
    const auto first = file("memo.wav", "same bytes");
    const auto second = file("memo copy.wav", "same bytes");
    for (const auto& audio : {first, second}) ASSERT_EQ(::utimensat(AT_FDCWD, audio.c_str(), times, 0), 0);
    const std::string one = DeviceInboxRefusals::fingerprint(first, id);
    const std::string other = DeviceInboxRefusals::fingerprint(second, id);
    EXPECT_NE(one, other);
    DeviceInboxRefusals refusals(defaults, refusalsKey);
    refusals.remember(one);
    EXPECT_TRUE(refusals.remembers(one));
    EXPECT_FALSE(refusals.remembers(other));

    const std::string earlierForm = id.string() + " 10 1700000000.250";
    ASSERT_EQ(one.rfind(earlierForm + " ", 0), 0u) << one;
    defaults.setStringArray(refusalsKey, {earlierForm});
    DeviceInboxRefusals earlier(defaults, refusalsKey);
    EXPECT_TRUE(earlier.remembers(one));
    earlier.keepOnly({one});
    EXPECT_EQ(stored(), std::vector<std::string>{earlierForm});
    earlier.keepOnly({DeviceInboxRefusals::fingerprint(file("another.wav"), id)});
    EXPECT_EQ(stored(), std::vector<std::string>{});
}

// Entries of files no look finds any more (gone, or changed) are dropped; the rest stay.
TEST_F(InboxRefusals, OnlyTheFilesStillThereAsTheyWereStayRemembered) {
    DeviceInboxRefusals refusals(defaults, refusalsKey);
    std::unordered_set<std::string> present;
    for (int i = 0; i < 5; ++i) {
        const std::string fingerprint = DeviceInboxRefusals::fingerprint(file(std::to_string(i) + ".wav"), Uuid::random());
        refusals.remember(fingerprint);
        if (i % 2 == 0) present.insert(fingerprint);
    }
    present.insert(DeviceInboxRefusals::fingerprint(file("never refused.wav"), Uuid::random()));
    refusals.keepOnly(present);
    const auto kept = stored();
    EXPECT_EQ(kept.size(), 3u);
    for (const auto& fingerprint : kept) EXPECT_TRUE(present.contains(fingerprint)) << fingerprint;
    for (const auto& fingerprint : kept) EXPECT_TRUE(refusals.remembers(fingerprint));
}

// A file of no capture is known by its name, whatever bytes it holds: every name gives its own
// fingerprint, which the defaults file keeps as it is.
TEST_F(InboxRefusals, AFileOfNoCaptureIsKnownByItsNameOfAnyBytes) {
    DeviceInboxRefusals refusals(defaults, refusalsKey);
    std::set<std::string> fingerprints;
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::string name = "n" + mirelo::testing::BrokenUtf8::text(seed).substr(0, 150) + std::to_string(seed);
        for (char& c : name)
            if (c == '/' || c == '\0') c = '_';
        SCOPED_TRACE("seed " + std::to_string(seed) + ", bytes " + mirelo::testing::BrokenUtf8::bytes(name));
        const std::string fingerprint = DeviceInboxRefusals::fingerprint(file(name), std::nullopt);
        ASSERT_TRUE(fingerprint.starts_with("name:")) << fingerprint;
        EXPECT_TRUE(Text::isValidUtf8(fingerprint));
        EXPECT_TRUE(fingerprints.insert(fingerprint).second);
        refusals.remember(fingerprint);
    }
    DeviceInboxRefusals later(defaults, refusalsKey);
    for (const auto& fingerprint : fingerprints) EXPECT_TRUE(later.remembers(fingerprint)) << fingerprint;
}

// Defaults that cannot be written keep the refusals for this run; the next launch names them again.
TEST_F(InboxRefusals, DefaultsThatCannotBeWrittenStillHoldForThisRun) {
    std::filesystem::create_directories(dir / "blocked.json");
    UserDefaults blocked(dir / "blocked.json");
    DeviceInboxRefusals refusals(blocked, refusalsKey);
    const std::string fingerprint = DeviceInboxRefusals::fingerprint(file("memo.wav"), Uuid::random());
    EXPECT_NO_THROW(refusals.remember(fingerprint));
    EXPECT_TRUE(refusals.remembers(fingerprint));
    EXPECT_FALSE(DeviceInboxRefusals(blocked, refusalsKey).remembers(fingerprint));
}

}  // namespace
