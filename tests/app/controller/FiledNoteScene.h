#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/stages/FiledAudio.h"
#include "core/stages/FrontMatterQuote.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Uuid.h"

namespace mirelo::testing {

// A filed note in a folder of other people's files, drawn at random for the delete and re-sort
// generators: this recording's audio copies beside it (its base name with filed extensions in
// any letter case, and perhaps a copy under the recording's own audio name that the note names),
// and around it documents, another note with its audio, files under other names, a link and a
// folder under the note's name, files in a subfolder, above it and elsewhere. The front matter
// names any of them, in any quoting, by plain names, `..` paths, absolute paths and links.
struct FiledNoteScene {
    std::filesystem::path note;
    std::set<std::filesystem::path> ours;             // the copies that go with the note
    std::vector<std::filesystem::path> stays;         // everything else made, which stays as it is
    std::set<std::filesystem::path> namedOthers;      // what the note names of those, as the log names it
    std::optional<std::string> audioPath;             // the row's audio
    std::string text;                                 // the note, for a failure's trace
};

inline FiledNoteScene filedNoteScene(std::mt19937& random, const std::filesystem::path& folder,
                                     const std::filesystem::path& captures, const std::filesystem::path& elsewhere,
                                     const platform::foundation::Uuid& id) {
    namespace fs = std::filesystem;
    const auto make = [](const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        platform::foundation::FileIO::write(path, text);
        return path;
    };
    const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    FiledNoteScene scene;
    const std::string stem = random() % 3 ? "2026-01-05-weekly-sync" : "transcript-2";
    scene.note = folder / (stem + ".md");

    // Under the note's name but never audio of its own: a link to a file elsewhere, a folder.
    const fs::path target = make(elsewhere / "song.flac", "the user's music");
    scene.stays.push_back(target);
    if (random() % 2) {
        fs::create_directories(folder);
        fs::create_symlink(target, folder / (stem + ".flac"));
        scene.stays.push_back(folder / (stem + ".flac"));
    }
    if (random() % 2) {
        fs::create_directories(folder / (stem + ".ogg"));
        scene.stays.push_back(folder / (stem + ".ogg"));
    }
    // This recording's copies under the note's base name.
    for (const std::string& extension : FiledAudio::extensions()) {
        std::string shown = extension;
        if (random() % 4 == 0)
            std::transform(shown.begin(), shown.end(), shown.begin(), [](unsigned char c) { return std::toupper(c); });
        const fs::path copy = folder / (stem + "." + shown);
        if (random() % 3 || fs::exists(fs::symlink_status(folder / (stem + "." + extension)))) continue;
        scene.ours.insert(make(copy, "audio of this recording, " + shown));
    }
    // Everything else around it.
    for (const char* name : {"Budget.xlsx", "Minutes.odt", "other-meeting.md", "other-meeting.m4a", "Interview.wav",
                             "audio.caf"})
        if (random() % 2) scene.stays.push_back(make(folder / name, std::string("the user's ") + name));
    scene.stays.push_back(make(folder / (stem + ".txt"), "the user's text"));
    scene.stays.push_back(make(folder / "sub" / (stem + ".m4a"), "another recording's audio"));
    scene.stays.push_back(make(folder.parent_path() / (stem + ".wav"), "a file above"));
    scene.stays.push_back(make(elsewhere / (stem + ".m4a"), "a file elsewhere"));

    // The recording's own audio in its capture folder, and perhaps its copy under that name.
    std::string ownCopy;
    if (random() % 2) {
        const std::string base = pick({id.string(), "meeting-mic", "call-mixed"});
        const std::string extension = pick({"wav", "caf", "m4a"});
        scene.audioPath = (captures / id.string() / (base + "." + extension)).string();
        ownCopy = stem == "transcript-2" ? base + "-2." + extension : base + "." + extension;
    }

    // What the front matter may name: as written, and where the app finds it.
    std::vector<std::pair<std::string, fs::path>> names = {
        {"Budget.xlsx", folder / "Budget.xlsx"},
        {"./Minutes.odt", folder / "Minutes.odt"},
        {"other-meeting.m4a", folder / "other-meeting.m4a"},
        {"other-meeting.md", folder / "other-meeting.md"},
        {"Interview.wav", folder / "Interview.wav"},
        {"audio.caf", folder / "audio.caf"},
        {stem + ".txt", folder / (stem + ".txt")},
        {stem + ".flac", folder / (stem + ".flac")},
        {stem + ".ogg", folder / (stem + ".ogg")},
        {"sub/" + stem + ".m4a", folder / "sub" / (stem + ".m4a")},
        {"sub/../Budget.xlsx", folder / "Budget.xlsx"},
        {"../" + stem + ".wav", folder.parent_path() / (stem + ".wav")},
        {(elsewhere / (stem + ".m4a")).string(), elsewhere / (stem + ".m4a")},
        {(elsewhere / "song.flac").string(), elsewhere / "song.flac"},
        {"", {}},
    };
    for (const fs::path& copy : scene.ours) names.push_back({copy.filename().string(), copy});
    std::string lines;
    std::vector<std::pair<std::string, fs::path>> named;
    bool ownNamed = false;
    for (const char* key : {"audio_file", "audio_path"}) {
        if (random() % 4 == 0) continue;
        auto entry = names[random() % names.size()];
        if (!ownCopy.empty() && std::string(key) == "audio_file" && random() % 2) entry = {ownCopy, folder / ownCopy};
        named.push_back(entry);
        const std::string& written = entry.first;
        const int form = static_cast<int>(random() % 3);
        std::string value = FrontMatterQuote::quoted(written);
        if (form == 1 && written.find('\'') == std::string::npos) value = "'" + written + "'";
        if (form == 2 && !written.empty() && written.find_first_of(" \"'") == std::string::npos) value = written;
        lines += std::string(key) + ": " + value + "\n";
        if (std::string(key) == "audio_file" && !ownCopy.empty() && written == ownCopy) {
            ownNamed = true;
            // The copy the filing wrote under the recording's own audio name, as the note says.
            if (random() % 4) scene.ours.insert(make(folder / ownCopy, "audio of this recording, under its own name"));
        }
    }
    if (!ownCopy.empty() && !ownNamed && random() % 2)
        scene.stays.push_back(make(folder / ownCopy, "a file under the recording's audio name the note does not name"));
    for (const auto& [written, path] : named)
        if (!path.empty() && fs::exists(fs::symlink_status(path)) && !scene.ours.count(path))
            scene.namedOthers.insert(path.lexically_normal());
    scene.text = "---\ntitle: \"Weekly sync\"\nrecording_id: " + id.string() + "\n" + lines + "---\n\nnote body\n";
    make(scene.note, scene.text);
    return scene;
}

}  // namespace mirelo::testing
