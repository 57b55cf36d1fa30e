#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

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
        {captures / ".." / "captures" / "A", false},  // a ".." is refused wherever it stands
        {captures / "linked" / ".." / "A", false},     // the kernel reads it as Music/../A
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

// Whatever path a damaged state file names, what the kernel reaches through a path the folder
// holds lies inside the folder: drawn paths of folders, links (to a folder outside, to one
// inside), ".", ".." and files, compared with the kernel's own resolution of the path's parent.
TEST(CapturesFolder, WhatAPathItHoldsReachesLiesInsideIt) {
    mirelo::testing::TempDir dir;
    const fs::path captures = dir / "support" / "captures";
    fs::create_directories(captures / "A" / "deeper");
    fs::create_directories(captures / "B");
    fs::create_directories(dir / "Music" / "A");
    fs::create_directory_symlink(dir / "Music", captures / "out");
    fs::create_directory_symlink(captures / "B", captures / "A" / "toB");
    const CapturesFolder folder(captures);
    const fs::path root = fs::canonical(captures);
    const std::vector<std::string> parts = {"A", "B", "deeper", "out", "toB", ".", "..", "audio.caf"};
    std::mt19937 draw(20261230);
    for (int round = 0; round < 4000; ++round) {
        fs::path path = captures;
        const int length = 1 + static_cast<int>(draw() % 5);
        for (int i = 0; i < length; ++i) path /= parts[draw() % parts.size()];
        if (!folder.holds(path)) continue;
        // The kernel follows every link on the way to the last component, which is acted on itself.
        std::error_code error;
        const fs::path parent = fs::weakly_canonical(path.parent_path(), error);
        ASSERT_FALSE(error) << path;
        const fs::path reached = parent / path.filename();
        const fs::path inside = reached.lexically_relative(root);
        EXPECT_TRUE(!inside.empty() && *inside.begin() != ".." && inside != ".") << path << " reaches " << reached;
    }
}

}  // namespace
