#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"

using namespace platform::foundation;
using mirelo::testing::TempDir;

namespace {

size_t entriesIn(const std::filesystem::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(FileIO, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
    TempDir dir;
    const auto file = dir / "config.json";
    FileIO::writeAtomically(file, "first");
    FileIO::writeAtomically(file, "second, longer");
    EXPECT_EQ(FileIO::read(file), "second, longer");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(FileIO, AtomicWriteKeepsAnExistingFilesMode) {
    TempDir dir;
    const auto file = dir / "secret";
    FileIO::write(file, "x");
    ::chmod(file.c_str(), 0600);
    FileIO::writeAtomically(file, "y");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(FileIO, FailedAtomicWriteLeavesTheOldFileWhole) {
    TempDir dir;
    const auto file = dir / "history.json";
    FileIO::writeAtomically(file, "old content");
    // A target that is a folder cannot be replaced by a file: the rename fails after the
    // temporary file was written, which must then be removed again.
    const auto folderTarget = dir / "taken";
    std::filesystem::create_directory(folderTarget);
    std::filesystem::create_directory(folderTarget / "child");
    EXPECT_THROW(FileIO::writeAtomically(folderTarget, "new"), FileError);
    EXPECT_EQ(FileIO::read(file), "old content");
    EXPECT_EQ(entriesIn(dir.path()), 2u);
}

TEST(FileIO, MissingFilesAndFoldersAreReported) {
    TempDir dir;
    EXPECT_FALSE(FileIO::readIfExists(dir / "absent").has_value());
    EXPECT_THROW(FileIO::read(dir / "absent"), FileError);
    EXPECT_THROW(FileIO::read(dir.path()), FileError);
    EXPECT_THROW(FileIO::writeAtomically(dir / "no" / "such" / "folder.json", "x"), FileError);
}

TEST(FileIO, AppendAddsToTheEnd) {
    TempDir dir;
    const auto file = dir / "log";
    FileIO::append(file, "a\n");
    FileIO::append(file, "b\n");
    EXPECT_EQ(FileIO::read(file), "a\nb\n");
}

}  // namespace
