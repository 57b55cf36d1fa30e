/*
 * Covers files at the level of handles and mappings: creating a file that must not exist yet,
 * appending to it, and reading one through memory. Each test works in a temporary folder and
 * checks the result by other means, such as stat or a plain read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "platform/foundation/FileError.h"
#include "platform/foundation/FileHandle.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/MappedData.h"
#include "support/TempDir.h"

using namespace platform::foundation;
using mirelo::testing::TempDir;

namespace {

TEST(FileHandle, CreatesAPrivateNewFileAndAppendsToIt) {
    TempDir dir;
    FileHandle handle = FileHandle::createNew(dir / "data.raw");
    handle.write("abc", 3);
    handle.write("defg", 4);
    handle.synchronize();
    handle.close();
    handle.close();  // harmless
    EXPECT_EQ(FileIO::read(dir / "data.raw"), "abcdefg");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "data.raw").c_str(), &info), 0);
    // Only the owner may read and write the new file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // After close() a write is an error, not silently lost.
    EXPECT_THROW(handle.write("x", 1), FileError);
}

TEST(FileHandle, RefusesAPathThatIsTakenEvenByALink) {
    TempDir dir;
    FileIO::write(dir / "taken", "keep");
    EXPECT_THROW(FileHandle::createNew(dir / "taken"), FileError);
    // The link points to nothing, so a plain create would follow it and make "elsewhere". The path
    // must count as taken by the link itself.
    std::filesystem::create_symlink(dir / "elsewhere", dir / "link");
    EXPECT_THROW(FileHandle::createNew(dir / "link"), FileError);
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
    EXPECT_EQ(FileIO::read(dir / "taken"), "keep");
    EXPECT_THROW(FileHandle::createNew(dir / "no-such-folder" / "f"), FileError);
}

TEST(MappedData, MapsAFileAndKeepsItReadableAfterRemoval) {
    TempDir dir;
    std::string bytes(100000, '\0');
    // A changing pattern shows pages that are missing or out of place, which a file of zeros would
    // hide.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    FileIO::write(dir / "f", bytes);
    MappedData data = MappedData::readMappedIfSafe(dir / "f");
    EXPECT_TRUE(data.isMapped());
    ASSERT_EQ(data.size(), bytes.size());
    // Removing the file takes away only its name; the mapping keeps the contents until it is
    // released.
    std::filesystem::remove(dir / "f");
    MappedData moved = std::move(data);
    // The moved-from object must be empty, so that only one of the two owns the mapping.
    EXPECT_EQ(data.size(), 0u);
    EXPECT_EQ(std::memcmp(moved.data(), bytes.data(), bytes.size()), 0);

    FileIO::write(dir / "empty", "");
    // mmap refuses a length of zero, so an empty file must give empty data without being an error.
    EXPECT_EQ(MappedData::readMappedIfSafe(dir / "empty").size(), 0u);
    EXPECT_THROW(MappedData::readMappedIfSafe(dir / "missing"), FileError);
}

}  // namespace
