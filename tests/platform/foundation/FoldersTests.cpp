/*
 * Checks how the standard user folders and the private scratch folder are found from a
 * FixedEnvironment, which hands in the variables so the real process environment need not change.
 * The folder tests compare plain paths, while most scratch tests call prepare on a real TempDir
 * and then look at the outcome on disk. Those cases cover both creating the folder and meeting
 * something already at its path.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/ScratchBase.h"
#include "platform/foundation/ScratchError.h"
#include "support/TempDir.h"

using namespace platform::foundation;
using mirelo::testing::TempDir;

namespace {

TEST(Folders, XdgVariablesWinWhenAbsolute) {
    FixedEnvironment env({{"HOME", "/home/ada"},
                          {"XDG_DATA_HOME", "/data"},
                          {"XDG_STATE_HOME", "relative/state"},
                          {"XDG_CACHE_HOME", ""}});
    EXPECT_EQ(Folders::home(env), "/home/ada");
    EXPECT_EQ(Folders::applicationSupport(env), "/data");
    EXPECT_EQ(Folders::logs(env), "/home/ada/.local/state");  // a relative value is ignored
    EXPECT_EQ(Folders::caches(env), "/home/ada/.cache");
    EXPECT_EQ(Folders::configuration(env), "/home/ada/.config");
    EXPECT_EQ(Folders::temporary(env), "/tmp");
}

TEST(Folders, HomeFallsBackToTheUserDatabaseWhenUnsetEmptyOrRelative) {
    EXPECT_FALSE(Folders::userDatabaseHome().empty());
    EXPECT_EQ(Folders::home(FixedEnvironment()), Folders::userDatabaseHome());
    // Each value is present but not an absolute path: empty, a bare relative name, and one with a
    // leading dot. All must count as unset, and the configuration path is built from the same
    // fallback.
    for (const char* home : {"", "home/ada", "./ada"}) {
        const FixedEnvironment env({{"HOME", home}});
        EXPECT_EQ(Folders::home(env), Folders::userDatabaseHome()) << home;
        EXPECT_EQ(Folders::configuration(env), Folders::userDatabaseHome() / ".config") << home;
    }
}

TEST(ScratchBase, PrefersTheRuntimeFolder) {
    EXPECT_EQ(ScratchBase::location(FixedEnvironment({{"XDG_RUNTIME_DIR", "/run/user/7"}, {"TMPDIR", "/var/t"}})),
              "/run/user/7/mirelo");
    // The runtime folder gets a plain name, but under TMPDIR the effective user id is added, so
    // user 1000 gets /var/t/mirelo-1000 and two users sharing that folder do not collide.
    EXPECT_EQ(ScratchBase::location(FixedEnvironment({{"TMPDIR", "/var/t"}})),
              "/var/t/mirelo-" + std::to_string(::geteuid()));
}

TEST(ScratchBase, CreatesAPrivateFolderAndNarrowsAWideOne) {
    TempDir dir;
    FixedEnvironment env({{"XDG_RUNTIME_DIR", dir.path().string()}});
    const auto base = ScratchBase::prepare(env);
    EXPECT_EQ(base, dir / "mirelo");
    struct stat info {};
    ASSERT_EQ(::stat(base.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ::chmod(base.c_str(), 0777);
    // The folder now exists with mode 0777, so this call has to narrow it rather than create it.
    ScratchBase::prepare(env);
    ASSERT_EQ(::stat(base.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(ScratchBase, RefusesAFileOrASymbolicLink) {
    TempDir dir;
    FixedEnvironment env({{"XDG_RUNTIME_DIR", dir.path().string()}});
    // The link leads to a real directory, so a check that followed links would see nothing wrong.
    std::filesystem::create_directory(dir / "elsewhere");
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "mirelo");
    EXPECT_THROW(ScratchBase::prepare(env), ScratchError);
    std::filesystem::remove(dir / "mirelo");
    { std::ofstream(dir / "mirelo") << "x"; }
    EXPECT_THROW(ScratchBase::prepare(env), ScratchError);
}

TEST(ScratchBase, RefusesAFolderOwnedBySomeoneElse) {
    if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
    TempDir dir;
    FixedEnvironment env({{"XDG_RUNTIME_DIR", dir.path().string()}});
    std::filesystem::create_directory(dir / "mirelo");
    ASSERT_EQ(::chown((dir / "mirelo").c_str(), 65534, 65534), 0);
    try {
        ScratchBase::prepare(env);
        FAIL() << "a foreign folder was accepted";
    } catch (const ScratchError& error) {
        EXPECT_NE(std::string(error.what()).find("belongs to another user"), std::string::npos);
    }
}

}  // namespace
