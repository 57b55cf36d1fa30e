#include "core/stages/FiledAudio.h"

#include <algorithm>
#include <system_error>

#include "core/stages/FrontMatterReader.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"

namespace mirelo {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view audioFileKey = "audio_file";
constexpr std::string_view audioPathKey = "audio_path";

// A regular file itself, never a link or a folder.
bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

bool present(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// Where the name's extension stands among the filed ones, in any letter case; none for another.
std::optional<std::size_t> audioRank(const fs::path& name) {
    std::string extension = name.extension().string();
    if (extension.size() < 2) return std::nullopt;
    extension = platform::foundation::Text::lowercased(std::string_view(extension).substr(1));
    const auto& all = FiledAudio::extensions();
    const auto found = std::find(all.begin(), all.end(), extension);
    if (found == all.end()) return std::nullopt;
    return static_cast<std::size_t>(found - all.begin());
}

// The number the filing gave a name taken by another recording ("standup-2" is 2), if any.
std::optional<int> numberOf(const std::string& stem) {
    const std::size_t dash = stem.rfind('-');
    if (dash == std::string::npos || dash + 1 >= stem.size() || stem[dash + 1] == '0' || stem.size() - dash > 6)
        return std::nullopt;
    if (stem.find_first_not_of("0123456789", dash + 1) != std::string::npos) return std::nullopt;
    const int number = std::stoi(stem.substr(dash + 1));
    return number >= 2 ? std::optional<int>(number) : std::nullopt;
}

std::string numbered(const fs::path& name, int number) {
    return name.stem().string() + "-" + std::to_string(number) + name.extension().string();
}

std::string noteText(const fs::path& note) {
    try {
        if (auto read = platform::foundation::FileIO::readIfExists(note)) return std::move(*read);
    } catch (const std::exception&) {
        // Unreadable: it names nothing.
    }
    return {};
}

bool samePlace(const fs::path& a, const fs::path& b) {
    if (a.lexically_normal() == b.lexically_normal()) return true;
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

}  // namespace

const std::vector<std::string>& FiledAudio::extensions() {
    static const std::vector<std::string> all = {"m4a", "caf", "wav", "aif", "aiff", "mp3", "aac", "flac", "ogg", "opus"};
    return all;
}

std::vector<fs::path> FiledAudio::of(const fs::path& note, const std::optional<fs::path>& ownAudio) {
    const fs::path folder = note.parent_path();
    const std::string stem = note.stem().string();
    const std::optional<std::string> named = FrontMatterReader::noteValue(noteText(note), audioFileKey);

    // The siblings under the note's own name, by extension.
    std::vector<std::pair<std::size_t, fs::path>> ranked;
    std::error_code error;
    for (fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path name = entry->path().filename();
        if (name == note.filename() || name.stem().string() != stem) continue;
        if (const auto rank = audioRank(name); rank && isFile(folder / name)) ranked.emplace_back(*rank, folder / name);
    }
    std::sort(ranked.begin(), ranked.end());
    std::vector<fs::path> copies;
    for (auto& [rank, path] : ranked) copies.push_back(std::move(path));

    // The copy named after the recording's own audio, when the note says that is its copy.
    if (named && ownAudio && ownAudio->has_filename()) {
        // Under the note's number, as the filing gives one number to both; a row a re-sort
        // pointed at the copy beside the note names it as it is.
        const fs::path own = ownAudio->filename();
        const auto number = numberOf(stem);
        const bool beside = samePlace(ownAudio->parent_path(), folder);
        const std::string name = number && !beside ? numbered(own, *number) : own.string();
        const fs::path copy = folder / name;
        if (*named == name && audioRank(name) && isFile(copy) && std::find(copies.begin(), copies.end(), copy) == copies.end())
            copies.push_back(copy);
    }

    // The one the note names leads, as the filing wrote it.
    if (named) {
        const auto lead = std::find(copies.begin(), copies.end(), folder / *named);
        if (lead != copies.end()) std::rotate(copies.begin(), lead, lead + 1);
    }
    return copies;
}

std::vector<fs::path> FiledAudio::namedOthers(const fs::path& note, const std::vector<fs::path>& copies) {
    const std::string text = noteText(note);
    const auto parts = FrontMatterReader::split(text);
    if (!parts) return {};
    std::vector<fs::path> others;
    for (const std::string_view key : {audioFileKey, audioPathKey}) {
        for (const std::string& value : FrontMatterReader::values(parts->block, key)) {
            if (value.empty()) continue;
            const fs::path named = (note.parent_path() / value).lexically_normal();
            if (!present(named) || samePlace(named, note)) continue;
            const auto same = [&](const fs::path& file) { return samePlace(named, file); };
            if (std::none_of(copies.begin(), copies.end(), same) && std::none_of(others.begin(), others.end(), same))
                others.push_back(named);
        }
    }
    return others;
}

std::optional<std::string> FiledAudio::audioFileName(std::string_view text) {
    return FrontMatterReader::noteValue(text, audioFileKey);
}

}  // namespace mirelo
