#include <gtest/gtest.h>

#include <filesystem>

#include "engine/history/CapturesFolder.h"
#include "support/TempDir.h"

using namespace mirelo;

namespace {

namespace fs = std::filesystem;

TEST(CapturesFolder, HoldsOnlyWhatLiesBelowItWithoutALinkOnTheWay) {
    mirelo::testing::TempDir dir;
    const fs::path captures = dir / "support" / "captures";
    fs::create_directories(captures / "A" / "deeper");
    fs::create_directories(dir / "Music");
    fs::create_directory_symlink(dir / "Music", captures / "linked");
    const CapturesFolder folder(captures.string() + "/");
    const std::pair<fs::path, bool> cases[] = {
        {captures / "A", true},
        {captures.string() + "/A/", true},
        {captures / "A" / "audio.caf", true},
        {captures / "A" / "deeper" / "." / "x.caf", true},
        {captures / "gone" / "audio.caf", true},  // not there yet is no reason to refuse
        {captures / "linked", true},              // the link itself, never what it points at
        {captures / "linked" / "audio.caf", false},
        {captures / "linked" / "..", false},
        {captures, false},
        {captures / ".", false},
        {captures / "A" / "..", false},
        {captures / ".." / "captures" / "A", true},
        {captures / ".." / "Music", false},
        {captures / "A" / ".." / ".." / "Music", false},
        {dir / "support" / "captures2" / "A", false},
        {dir / "Music", false},
        {"/", false},
        {"captures/A", false},  // relative: where it lies depends on the working folder
        {"", false},
    };
    for (const auto& [path, held] : cases) EXPECT_EQ(folder.holds(path), held) << path;
}

}  // namespace
