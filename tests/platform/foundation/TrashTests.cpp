#include "platform/foundation/Trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/TrashError.h"
#include "platform/foundation/Url.h"
#include "support/TempDir.h"

namespace platform::foundation {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::TempDir;

class TrashTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir / "notes"); }

    fs::path write(const fs::path& relative, const std::string& text = "x") {
        const fs::path path = dir / relative;
        fs::create_directories(path.parent_path());
        FileIO::write(path, text);
        return path;
    }
    fs::path trash() const { return dir / "data" / "Trash"; }
    std::string info(const std::string& name) const { return FileIO::read(trash() / "info" / (name + ".trashinfo")); }

    TempDir dir;
    FixedEnvironment env{{"XDG_DATA_HOME", (dir / "data").string()}, {"HOME", dir.path().string()}};
    const Date deleted = Date::fromUnixSeconds(1700000000);
};

TEST_F(TrashTest, MovesAFileIntoFilesAndWritesItsInfo) {
    const fs::path note = write("notes/Team sync #1.md", "body");
    const fs::path moved = Trash::trashItem(note, env, deleted);

    EXPECT_EQ(moved, trash() / "files" / "Team sync #1.md");
    EXPECT_FALSE(fs::exists(note));
    EXPECT_EQ(FileIO::read(moved), "body");
    EXPECT_EQ(info("Team sync #1.md"), "[Trash Info]\nPath=" + Url::percentEncodePath(note.string()) +
                                           "\nDeletionDate=" + DateFormatter::format(deleted, "yyyy-MM-dd'T'HH:mm:ss") +
                                           "\n");
    EXPECT_NE(info("Team sync #1.md").find("Team%20sync%20%231.md"), std::string::npos);
}

TEST_F(TrashTest, NamesTakenInTheTrashGetANumberBeforeTheExtension) {
    for (int i = 0; i < 3; ++i) Trash::trashItem(write("notes/a.m4a", std::to_string(i)), env, deleted);
    EXPECT_EQ(FileIO::read(trash() / "files" / "a.m4a"), "0");
    EXPECT_EQ(FileIO::read(trash() / "files" / "a.2.m4a"), "1");
    EXPECT_EQ(FileIO::read(trash() / "files" / "a.3.m4a"), "2");
    EXPECT_TRUE(fs::exists(trash() / "info" / "a.3.m4a.trashinfo"));
}

TEST_F(TrashTest, AnItemLeftInFilesWithoutInfoIsNotReplaced) {
    write("data/Trash/files/b.md", "older");
    Trash::trashItem(write("notes/b.md", "newer"), env, deleted);
    EXPECT_EQ(FileIO::read(trash() / "files" / "b.md"), "older");
    EXPECT_EQ(FileIO::read(trash() / "files" / "b.2.md"), "newer");
    EXPECT_FALSE(fs::exists(trash() / "info" / "b.md.trashinfo"));
}

TEST_F(TrashTest, MovesAWholeFolder) {
    write("captures/ABC/audio.caf");
    write("captures/ABC/note.md");
    const fs::path moved = Trash::trashItem(dir / "captures" / "ABC/", env, deleted);
    EXPECT_EQ(moved, trash() / "files" / "ABC");
    EXPECT_TRUE(fs::exists(moved / "audio.caf"));
    EXPECT_FALSE(fs::exists(dir / "captures" / "ABC"));
    EXPECT_NE(info("ABC").find("Path=" + (dir / "captures" / "ABC").string() + "\n"), std::string::npos);
}

TEST_F(TrashTest, FailuresLeaveTheItemAndNoInfo) {
    const fs::path note = write("notes/c.md");
    EXPECT_THROW(Trash::trashItem(dir / "notes" / "missing.md", env, deleted), TrashError);

    // A Trash that cannot be made.
    write("data/Trash", "not a folder");
    EXPECT_THROW(Trash::trashItem(note, env, deleted), TrashError);
    EXPECT_TRUE(fs::exists(note));
}

TEST_F(TrashTest, AMoveThatFailsTakesItsInfoBack) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path note = write("locked/d.md");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(Trash::trashItem(note, env, deleted), TrashError);
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(note));
    EXPECT_FALSE(fs::exists(trash() / "info" / "d.md.trashinfo"));
}

}  // namespace
}  // namespace platform::foundation
