/*
 * Checks whole-file reads, appends and atomic writes, where a temporary file is renamed over the
 * target. The tests look at what such a write can get wrong: leftover files, the mode of the
 * result, the process-wide umask and the old content after a failure. Helpers count folder
 * entries, read modes and set the umask for one scope.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"

using namespace platform::foundation;
using mirelo::testing::TempDir;

namespace {

// Counts everything in the folder, so a temporary file left behind shows up whatever its name is.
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
    // The rename puts a new file in place of the old one, so the old mode has to be carried over
    // or a private file would become readable to others.
    FileIO::writeAtomically(file, "y");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Sets the process's umask for one test and puts the earlier one back.
class ScopedUmask {
public:
    // umask() sets the new mask and returns the earlier one in the same call.
    explicit ScopedUmask(mode_t mask) : earlier_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(earlier_); }
    // A copy would put the earlier mask back a second time, possibly over a newer one.
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t earlier_;
};

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    // A failed stat gives 07777, which matches none of the modes the tests expect, so a missing
    // file fails the comparison.
    if (::stat(path.c_str(), &info) != 0) return 07777;
    return info.st_mode & 07777;
}

TEST(FileIO, ANewFileOfAnAtomicWriteGetsTheUmaskInForce) {
    TempDir dir;
    {
        const ScopedUmask mask(027);
        FileIO::writeAtomically(dir / "a", "x");
    }
    {
        const ScopedUmask mask(0);
        FileIO::writeAtomically(dir / "b", "x");
    }
    // A new file starts from 0644: the mask 027 takes away the rights of others and leaves 0640,
    // while a mask of 0 leaves 0644 as it is.
    EXPECT_EQ(modeOf(dir / "a"), 0640u);
    EXPECT_EQ(modeOf(dir / "b"), 0644u);
}

// While one thread writes new files atomically, every file another thread creates keeps the
// umask: the atomic write learns the mask without setting it.
TEST(FileIO, AtomicWritesLeaveTheUmaskOfOtherThreadsFilesAlone) {
    TempDir dir;
    const ScopedUmask mask(027);
    std::atomic<bool> writing{true};
    std::atomic<unsigned> unmasked{0};
    std::atomic<int> created{0};
    std::thread creator([&] {
        const std::string file = (dir / "plain").string();
        while (writing.load()) {
            // The mode is applied only when a file is created, so O_EXCL makes sure that each
            // round makes a new one. With the mask 027, 0666 becomes 0640; a mask cleared for a
            // moment by the other thread would show as 0666.
            const int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            if (fd < 0) continue;
            struct stat info {};
            if (::fstat(fd, &info) == 0 && (info.st_mode & 0777) != 0640) unmasked.store(info.st_mode & 0777);
            ::close(fd);
            ::unlink(file.c_str());
            created.fetch_add(1);
        }
    });
    while (created.load() == 0) std::this_thread::yield();
    mode_t written = 0640;
    // The loop starts only after the creator has made its first file, so both threads are at work.
    // It ends early once a wrong mode is seen.
    for (int i = 0; i < 400 && unmasked.load() == 0; ++i) {
        FileIO::writeAtomically(dir / "atomic", "x");
        if (const mode_t mode = modeOf(dir / "atomic"); mode != 0640) written = mode;
        // An existing file would keep its mode, so it is removed to make the next write create a
        // new one.
        std::filesystem::remove(dir / "atomic");
    }
    writing.store(false);
    creator.join();
    EXPECT_EQ(unmasked.load(), 0u) << "a file made beside an atomic write got mode " << std::oct << unmasked.load();
    EXPECT_EQ(written, 0640u);
}

TEST(FileIO, FailedAtomicWriteLeavesTheOldFileWhole) {
    TempDir dir;
    const auto file = dir / "history.json";
    FileIO::writeAtomically(file, "old content");
    // A target that is a folder cannot be replaced by a file: the rename fails after the
    // temporary file was written, which must then be removed again.
    const auto folderTarget = dir / "taken";
    std::filesystem::create_directory(folderTarget);
    // The child keeps the folder from being empty.
    std::filesystem::create_directory(folderTarget / "child");
    EXPECT_THROW(FileIO::writeAtomically(folderTarget, "new"), FileError);
    EXPECT_EQ(FileIO::read(file), "old content");
    // The two entries are the old file and the folder; a temporary file left behind would be a
    // third.
    EXPECT_EQ(entriesIn(dir.path()), 2u);
}

TEST(FileIO, MissingFilesAndFoldersAreReported) {
    TempDir dir;
    // Absence is an empty result here, while read() below treats the same path as an error.
    EXPECT_FALSE(FileIO::readIfExists(dir / "absent").has_value());
    EXPECT_THROW(FileIO::read(dir / "absent"), FileError);
    // A folder is an error as well, not an empty file.
    EXPECT_THROW(FileIO::read(dir.path()), FileError);
    EXPECT_THROW(FileIO::writeAtomically(dir / "no" / "such" / "folder.json", "x"), FileError);
}

TEST(FileIO, AppendAddsToTheEnd) {
    TempDir dir;
    const auto file = dir / "log";
    // The first append has no file to add to and creates it.
    FileIO::append(file, "a\n");
    FileIO::append(file, "b\n");
    EXPECT_EQ(FileIO::read(file), "a\nb\n");
}

}  // namespace
