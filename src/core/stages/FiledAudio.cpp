#include "core/stages/FiledAudio.h"

#include <algorithm>
#include <system_error>

#include "core/stages/FrontMatterReader.h"
#include "core/stages/SummarizeStage.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"

namespace mirelo {

namespace fs = std::filesystem;

namespace {

// The value of the first front-matter line with this key, read back from its quoting.
std::optional<std::string> value(const std::string& frontmatter, std::string_view key) {
    return FrontMatterReader::value(frontmatter, key);
}

// The folder with its links resolved, so two spellings of one folder compare equal.
fs::path resolvedFolder(const fs::path& file) {
    std::error_code error;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    fs::path resolved = fs::weakly_canonical(fs::absolute(folder, error), error);
    if (error) resolved = folder;
    return resolved.lexically_normal();
}

// A file, or a link to one (the link is what is named, never its target).
bool present(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(fs::status(path, error)) && !error;
}

}  // namespace

bool FiledAudio::beside(const fs::path& note, const fs::path& file) {
    if (!file.has_filename() || file.filename() == "." || file.filename() == "..") return false;
    if (file.filename() == note.filename()) return false;
    return resolvedFolder(file) == resolvedFolder(note);
}

std::optional<std::string> FiledAudio::audioFileName(std::string_view text) {
    return value(SummarizeStage::splitFrontmatter(text).frontmatter, "audio_file");
}

std::vector<fs::path> FiledAudio::named(const fs::path& note, std::string_view text) {
    std::vector<fs::path> candidates;
    const std::string frontmatter = SummarizeStage::splitFrontmatter(text).frontmatter;
    if (const auto file = value(frontmatter, "audio_file"); file && !file->empty() && file->find('/') == std::string::npos)
        candidates.push_back(note.parent_path() / *file);
    if (const auto path = value(frontmatter, "audio_path"); path && !path->empty())
        candidates.emplace_back(*path);
    for (const char* extension : {".m4a", ".caf"}) candidates.push_back(fs::path(note).replace_extension(extension));

    std::vector<fs::path> found;
    for (const fs::path& candidate : candidates) {
        // A note never names another note as its audio.
        if (platform::foundation::Text::lowercased(candidate.extension().string()) == ".md") continue;
        if (!beside(note, candidate) || !present(candidate)) continue;
        const fs::path local = note.parent_path() / candidate.filename();
        if (std::find(found.begin(), found.end(), local) == found.end()) found.push_back(local);
    }
    return found;
}

std::vector<fs::path> FiledAudio::of(const fs::path& note) {
    std::string text;
    try {
        if (auto read = platform::foundation::FileIO::readIfExists(note)) text = std::move(*read);
    } catch (const std::exception&) {
        // Unreadable: only the siblings under its own name are known.
    }
    return named(note, text);
}

}  // namespace mirelo
