/*
 * Builds small zip archives with ZipBuilder, expands them into a temporary folder and inspects
 * what lands on disk. Good archives must keep contents, permissions and links that stay inside;
 * entries that could lead out of the folder must end in ArchiveError with nothing written beside
 * it. The destination is created before each call.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/update/ArchiveError.h"
#include "app/update/ArchiveExpander.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"
#include "support/ZipBuilder.h"

namespace mirelo {
namespace {

using testing::TempDir;
using Entry = testing::ZipBuilder::Entry;

// Uses lstat so that a link is measured itself and not its target. The mask drops the file type
// and keeps the permission, set-id and sticky bits: 0100755 becomes 0755.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(ArchiveExpander, WritesFilesFoldersAndInnerLinksWithTheirPermissions) {
    TempDir dir;
    // The link "bin" contains ".." but still ends at Mirelo.app/lib, so a target is judged by
    // where it leads and not by whether it has dots.
    testing::ZipBuilder::write(dir / "a.zip", {Entry::folder("Mirelo.app/"), Entry::folder("Mirelo.app/lib/"),
                                               Entry::file("Mirelo.app/mirelo", "#!/bin/sh\n", 0755),
                                               Entry::file("Mirelo.app/lib/libm.so.1", "lib", 0644),
                                               Entry::symlink("Mirelo.app/lib/libm.so", "libm.so.1"),
                                               Entry::symlink("Mirelo.app/bin", "lib/../lib")});
    std::filesystem::create_directories(dir / "out");
    ArchiveExpander::expand(dir / "a.zip", dir / "out");
    EXPECT_EQ(platform::foundation::FileIO::read(dir / "out/Mirelo.app/mirelo"), "#!/bin/sh\n");
    EXPECT_EQ(modeOf(dir / "out/Mirelo.app/mirelo"), 0755u);
    EXPECT_EQ(modeOf(dir / "out/Mirelo.app/lib/libm.so.1"), 0644u);
    EXPECT_EQ(std::filesystem::read_symlink(dir / "out/Mirelo.app/lib/libm.so"), "libm.so.1");
    // This read passes through two links: bin leads to lib, and libm.so there to libm.so.1.
    EXPECT_EQ(platform::foundation::FileIO::read(dir / "out/Mirelo.app/bin/libm.so"), "lib");
}

TEST(ArchiveExpander, DropsSetIdBits) {
    TempDir dir;
    // 06755 is set-user-id (04000) and set-group-id (02000) on top of 0755. Just the last part may
    // survive.
    testing::ZipBuilder::write(dir / "a.zip", {Entry::file("Mirelo.app/mirelo", "x", 06755)});
    std::filesystem::create_directories(dir / "out");
    ArchiveExpander::expand(dir / "a.zip", dir / "out");
    EXPECT_EQ(modeOf(dir / "out/Mirelo.app/mirelo"), 0755u);
}

struct RefusedCase {
    // Becomes part of the test's name, so it may hold letters, digits and underscores and must be
    // unique in the table.
    std::string name;
    std::vector<Entry> entries;
};

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, WritesNothingOutsideTheFolder) {
    TempDir dir;
    testing::ZipBuilder::write(dir / "a.zip", GetParam().entries);
    // The destination lies two levels down, so a path that climbs out still lands within the
    // temporary directory, where the checks can see it.
    std::filesystem::create_directories(dir / "deep/out");
    testing::thrownBy<ArchiveError>([&] { ArchiveExpander::expand(dir / "a.zip", dir / "deep/out"); });
    // Nothing beside the folder, and nothing written through a link.
    std::vector<std::string> around;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "deep")) around.push_back(entry.path().filename());
    EXPECT_EQ(around, std::vector<std::string>{"out"});
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

// Each row tries another way out. In linkThroughLink, "here" points to the folder itself, so
// "here/../x" reads like "x" inside out but resolves to deep/x, beside it. Checking the text of a
// target is therefore not enough.
INSTANTIATE_TEST_SUITE_P(
    Table, Refused,
    ::testing::Values(
        RefusedCase{"parent", {Entry::file("../x", "escaped")}},
        RefusedCase{"parentInside", {Entry::file("Mirelo.app/../../x", "escaped")}},
        RefusedCase{"absolute", {Entry::file((std::filesystem::temp_directory_path() / "mirelo-abs-x").string(), "x")}},
        RefusedCase{"dot", {Entry::file("./Mirelo.app/mirelo", "x", 0755)}},
        RefusedCase{"emptyComponent", {Entry::file("Mirelo.app//mirelo", "x", 0755)}},
        RefusedCase{"linkUp", {Entry::symlink("Mirelo.app/up", "../../x")}},
        RefusedCase{"linkAbsolute", {Entry::symlink("Mirelo.app/etc", "/etc")}},
        // Read as written the second link stays inside; through the first it leaves.
        RefusedCase{"linkThroughLink", {Entry::symlink("here", "."), Entry::symlink("away", "here/../x")}},
        RefusedCase{"writeThroughLink",
                    {Entry::symlink("Mirelo.app", "."), Entry::file("Mirelo.app/mirelo", "x", 0755),
                     Entry::symlink("top", "Mirelo.app"), Entry::file("top/x", "x")}}),
    [](const auto& info) { return info.param.name; });

TEST(ArchiveExpander, RefusesWhatIsNoZipArchive) {
    TempDir dir;
    platform::foundation::FileIO::write(dir / "a.zip", "not an archive");
    std::filesystem::create_directories(dir / "out");
    // Bytes that are no archive at all give the same error type as a refused entry, so a caller
    // has one type to catch.
    testing::thrownBy<ArchiveError>([&] { ArchiveExpander::expand(dir / "a.zip", dir / "out"); });
}

}  // namespace
}  // namespace mirelo
