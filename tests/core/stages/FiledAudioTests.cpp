#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/stages/FiledAudio.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"

using namespace mirelo;

namespace {

namespace fs = std::filesystem;
using platform::foundation::FileIO;

class FiledAudioTest : public ::testing::Test {
protected:
    FiledAudioTest() {
        fs::create_directories(folder);
        fs::create_directories(dir / "elsewhere");
    }
    fs::path touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        FileIO::write(path, "bytes");
        return path;
    }
    fs::path noteNaming(const std::string& lines) {
        FileIO::write(note, "---\ntitle: \"Plan\"\n" + lines + "---\n\nbody\n");
        return note;
    }

    mirelo::testing::TempDir dir;
    fs::path folder = dir / "kb" / "work";
    fs::path note = folder / "2026-01-05-plan.md";
};

TEST_F(FiledAudioTest, TheNamedCopyComesFirstThenTheSiblingsEachOnce) {
    touch(folder / "2026-01-05-plan.wav");
    touch(folder / "2026-01-05-plan.m4a");
    touch(folder / "2026-01-05-plan.caf");
    noteNaming("audio_file: 2026-01-05-plan.wav\naudio_path: " + (folder / "2026-01-05-plan.m4a").string() + "\n");
    EXPECT_EQ(FiledAudio::of(note), (std::vector<fs::path>{folder / "2026-01-05-plan.wav", folder / "2026-01-05-plan.m4a",
                                                          folder / "2026-01-05-plan.caf"}));
}

TEST_F(FiledAudioTest, AQuotedNameIsReadWithItsEscapingAndAnUnreadableNoteNamesItsSiblings) {
    touch(folder / "a \"b\".opus");
    noteNaming("audio_file: \"a \\\"b\\\".opus\"\n");
    EXPECT_EQ(FiledAudio::of(note), std::vector<fs::path>{folder / "a \"b\".opus"});

    fs::remove(note);
    fs::create_directory(note);  // a folder where the note belongs: cannot be read
    touch(folder / "2026-01-05-plan.caf");
    EXPECT_EQ(FiledAudio::of(note), std::vector<fs::path>{folder / "2026-01-05-plan.caf"});
}

// Whatever a hand-edited line says, nothing outside the note's folder, no note and no folder
// is ever named; a plain audio name that is there always is.
TEST_F(FiledAudioTest, OnlyFilesBesideTheNoteAreEverNamed) {
    touch(dir / "elsewhere" / "keep.wav");
    touch(dir / "kb" / "keep.wav");
    touch(folder / "other-note.md");
    fs::create_directories(folder / "sub");
    touch(folder / "sub" / "keep.wav");
    fs::create_directory_symlink(dir / "elsewhere", folder / "link");
    const std::vector<std::string> pieces = {"keep.wav", "..", ".", "sub", "link", "elsewhere", "other-note.md",
                                             "2026-01-05-plan.md", "x.flac", "", "/", "kb", "sub/keep.wav"};
    std::mt19937 random(125);
    for (int round = 0; round < 400; ++round) {
        std::string value;
        const int parts = 1 + static_cast<int>(random() % 3);
        if (random() % 3 == 0) value = (random() % 2 ? folder : dir.path()).string() + "/";
        for (int i = 0; i < parts; ++i) value += (i ? "/" : "") + pieces[random() % pieces.size()];
        const bool asPath = random() % 2;
        const bool plainPresent = random() % 2;
        if (plainPresent) touch(folder / "x.flac");
        else fs::remove(folder / "x.flac");
        noteNaming(std::string(asPath ? "audio_path: " : "audio_file: ") + value + "\n");
        const auto named = FiledAudio::of(note);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + (asPath ? "audio_path " : "audio_file ") + value);
        for (const fs::path& file : named) {
            EXPECT_EQ(file.parent_path(), folder);
            EXPECT_NE(file.extension(), ".md");
            EXPECT_TRUE(fs::is_regular_file(file));
        }
        const bool plainName = !asPath && value == "x.flac";
        if (plainName && plainPresent) {
            EXPECT_EQ(named, std::vector<fs::path>{folder / "x.flac"});
        }
    }
    EXPECT_TRUE(fs::exists(dir / "elsewhere" / "keep.wav"));
}

}  // namespace
