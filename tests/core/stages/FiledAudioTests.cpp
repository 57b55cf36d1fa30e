#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <set>

#include "core/stages/FiledAudio.h"
#include "core/stages/FrontMatterQuote.h"
#include "platform/foundation/FileIO.h"
#include "support/FrontMatterSamples.h"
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

// A copy filed under the recording's own audio name goes only when the note names it and the
// recording's audio has that name; the note's quoting is read as it was written.
TEST_F(FiledAudioTest, TheRecordingsOwnAudioNameCountsOnlyWhenTheNoteNamesIt) {
    const fs::path own = touch(folder / "a \"b\".opus");
    const fs::path captured = dir / "support" / "captures" / "ID" / "a \"b\".opus";
    noteNaming("audio_file: \"a \\\"b\\\".opus\"\n");
    EXPECT_EQ(FiledAudio::of(note, captured), std::vector<fs::path>{own});
    EXPECT_EQ(FiledAudio::of(note), std::vector<fs::path>{});
    EXPECT_EQ(FiledAudio::of(note, dir / "support" / "captures" / "ID" / "other.opus"), std::vector<fs::path>{});
    noteNaming("");
    EXPECT_EQ(FiledAudio::of(note, captured), std::vector<fs::path>{});

    // A note filed under a number names its copy under the same number.
    const fs::path numbered = folder / "transcript-2.md";
    FileIO::write(numbered, "---\naudio_file: 'ID-2.wav'\n---\n");
    touch(folder / "ID-2.wav");
    touch(folder / "ID.wav");
    EXPECT_EQ(FiledAudio::of(numbered, dir / "ID.wav"), std::vector<fs::path>{folder / "ID-2.wav"});
    // A row a re-sort pointed at the copy beside the note names it as it is.
    EXPECT_EQ(FiledAudio::of(numbered, folder / "ID-2.wav"), std::vector<fs::path>{folder / "ID-2.wav"});
    EXPECT_EQ(FiledAudio::of(numbered, folder / "ID.wav"), std::vector<fs::path>{});
}

TEST_F(FiledAudioTest, AnUnreadableNoteStillHasItsSiblings) {
    fs::create_directory(note);  // a folder where the note belongs: cannot be read
    touch(folder / "2026-01-05-plan.caf");
    EXPECT_EQ(FiledAudio::of(note), std::vector<fs::path>{folder / "2026-01-05-plan.caf"});
    EXPECT_EQ(FiledAudio::namedOthers(note, {}), std::vector<fs::path>{});
}

// Whatever the front matter names, in whatever quoting, only this recording's audio goes: the
// regular files beside the note with its base name and a filed audio extension (any letter
// case), and the copy under the recording's own audio name that the note names. Documents,
// other notes and their audio, links, folders, files under other names, in other folders or
// behind ".." stay, and what the note names of them is reported.
TEST_F(FiledAudioTest, OnlyThisRecordingsAudioGoesWithTheNote) {
    fs::create_directories(dir / "elsewhere");
    const std::vector<std::string> extensions = FiledAudio::extensions();
    std::mt19937 random(20133);
    for (int round = 0; round < 300; ++round) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string stem = round % 3 ? "2026-01-05-plan" : "transcript-2";
        const fs::path filed = folder / (stem + ".md");
        std::set<fs::path> ours;
        std::vector<std::string> names;  // what the front matter may name
        const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
        // A link and a folder under the note's name with audio extensions, never audio of its own.
        if (random() % 2) fs::create_symlink(dir / "elsewhere" / (stem + ".m4a"), folder / (stem + ".flac"));
        if (random() % 2) fs::create_directory(folder / (stem + ".ogg"));
        // This recording's siblings.
        for (const std::string& extension : extensions) {
            if (random() % 3 || fs::exists(fs::symlink_status(folder / (stem + "." + extension)))) continue;
            std::string shown = extension;
            if (random() % 4 == 0) for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            ours.insert(touch(folder / (stem + "." + shown)));
            names.push_back(stem + "." + shown);
        }
        // The rest of the folder and around it.
        const std::vector<std::string> theirs = {"Budget.xlsx", "Minutes.odt", "other.md", "other.m4a", "other.wav",
                                                 stem + ".txt", stem + ".m4a.bak", "Interview.wav", "ID.caf"};
        for (const std::string& name : theirs)
            if (random() % 2) touch(folder / name);
        touch(dir / "elsewhere" / (stem + ".m4a"));
        touch(dir / "kb" / (stem + ".wav"));
        names.insert(names.end(), theirs.begin(), theirs.end());
        fs::create_directories(folder / "sub");
        touch(folder / "sub" / (stem + ".wav"));
        fs::create_directory_symlink(dir / "elsewhere", folder / "link");
        for (const std::string& name : std::vector<std::string>{
                 "../" + stem + ".wav", "../../elsewhere/" + stem + ".m4a", "./Budget.xlsx",
                 (dir / "elsewhere" / (stem + ".m4a")).string(), stem + ".flac", stem + ".ogg", stem + ".md", ".", "..",
                 "", "/", "sub", "sub/" + stem + ".wav", "link/" + stem + ".m4a", "link", "sub/../" + stem + ".m4a"})
            names.push_back(name);
        // The recording's own audio, and perhaps its copy under that name.
        std::optional<fs::path> ownAudio;
        std::string ownCopy;
        if (random() % 2) {
            const std::string base = pick({"ID", "audio", "Interview"});
            const std::string extension = pick({"wav", "caf", "xlsx"});
            ownAudio = dir / "support" / "captures" / "ID" / (base + "." + extension);
            ownCopy = stem == "transcript-2" ? base + "-2." + extension : base + "." + extension;
            names.push_back(ownCopy);
            names.push_back(base + "." + extension);
            if (random() % 2) touch(folder / ownCopy);
        }
        std::string lines;
        std::string namedFile;
        for (const char* key : {"audio_file", "audio_path"}) {
            if (random() % 3 == 0) continue;
            auto sample = mirelo::testing::frontMatterSample(random);
            // Often the recording's own audio name, as the filing writes it or not.
            std::string name = pick(names);
            if (ownAudio && std::string(key) == "audio_file" && random() % 2)
                name = random() % 3 ? ownCopy : ownAudio->filename().string();
            if (name.find('\n') == std::string::npos) {
                sample.written = FrontMatterQuote::quoted(name);
                if (random() % 2 && name.find_first_of(" \t\"'") == std::string::npos) sample.written = name;
            }
            lines += std::string(key) + ": " + sample.written + "\n";
            if (std::string(key) == "audio_file") namedFile = name;
        }
        FileIO::write(filed, "---\ntitle: \"Plan\"\n" + lines + "---\n\nbody\n");
        const auto ownNamed = [&] {
            const fs::path copy = folder / ownCopy;
            return ownAudio && namedFile == ownCopy && ownCopy.find(".xlsx") == std::string::npos &&
                   fs::is_regular_file(fs::symlink_status(copy));
        };
        if (ownNamed()) ours.insert(folder / ownCopy);

        const auto copies = FiledAudio::of(filed, ownAudio);
        SCOPED_TRACE("round " + std::to_string(round) + ": own audio " + (ownAudio ? ownAudio->string() : "none") +
                     "\n" + FileIO::read(filed));
        EXPECT_EQ(std::set<fs::path>(copies.begin(), copies.end()), ours);
        EXPECT_EQ(copies.size(), ours.size()) << "each once";
        if (ours.count(folder / namedFile)) {
            ASSERT_FALSE(copies.empty());
            EXPECT_EQ(copies.front(), folder / namedFile) << "the copy the note names leads";
        }
        for (const fs::path& other : FiledAudio::namedOthers(filed, copies)) {
            EXPECT_FALSE(ours.count(other)) << other;
            EXPECT_NE(other, filed);
            EXPECT_TRUE(fs::exists(fs::symlink_status(other))) << other;
        }
    }
}

}  // namespace
