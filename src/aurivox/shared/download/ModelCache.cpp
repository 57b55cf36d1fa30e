/*
 * Keeps model folders on disk in step with a revision and reports what is missing, damaged or too
 * short. The revision check comes first: preparing a folder uses it to choose between keeping and
 * wiping, and callers use it before they trust a list of missing names. Later checks go from mere
 * presence through bundle layout to byte sizes. Functions that only answer a question turn file
 * system errors into an answer, while those that create folders let the errors through.
 */
#include "aurivox/shared/download/ModelCache.h"

#include <algorithm>
#include <system_error>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/DownloadError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::NSError;
using platform::foundation::Text;

// Has a double role that must stay in step: isRevisionCurrent reads a missing marker as this
// revision, and prepareForDownload writes no marker for it.
constexpr std::string_view mainRevision = "main";

const AppLogger& modelCacheLogger() {
    static const AppLogger instance(LogCategory::modelCache);
    return instance;
}

// Anything at the path, a dangling symbolic link included.
bool existsAt(const fs::path& path) {
    std::error_code failure;
    return fs::exists(fs::symlink_status(path, failure));
}

// Something a caller can use at the path: a file, a folder, or a link that leads to one.
bool presentAt(const fs::path& path) {
    std::error_code failure;
    // A failed query yields a status for which exists is false, so a path that cannot be examined
    // counts as absent.
    return fs::exists(fs::status(path, failure));
}

// The default state also covers a missing marker and a failed read; text is filled only in the
// state of the same name.
struct Marker {
    enum class State { unreadable, notUtf8, text } state = State::unreadable;
    std::string text;
};

Marker readMarker(const fs::path& folder) {
    try {
        const auto bytes = platform::foundation::FileIO::readIfExists(folder / ModelCache::revisionMarkerName);
        if (!bytes) return {};
        if (!Text::isValidUtf8(*bytes)) return {Marker::State::notUtf8, {}};
        // Trimming removes the line feed that prepareForDownload writes, so "abc\n" compares equal
        // to "abc".
        return {Marker::State::text, Text::trimmed(*bytes)};
    } catch (...) {
        return {};
    }
}

[[noreturn]] void throwLayoutError(int code, const fs::path& path, std::string description) {
    NSError::UserInfo info;
    info.localizedDescription = std::move(description);
    throw NSError(std::string(NSError::cocoaErrorDomain), code, std::move(info), path);
}

bool hasPartialItem(const fs::path& bundle) {
    std::error_code failure;
    fs::recursive_directory_iterator walk(bundle, failure);
    if (failure) return false;
    const fs::recursive_directory_iterator end;
    while (walk != end) {
        // Files and folders both count. "weights.bin.partial" matches, but an item named just
        // ".partial" does not, since a leading dot starts no extension.
        if (walk->path().extension() == ".partial") return true;
        walk.increment(failure);
        if (failure) return false;  // a bundle that cannot be walked counts as complete
    }
    return false;
}

}  // namespace

bool ModelCache::isRevisionCurrent(const fs::path& folder, std::string_view expectedRevision) {
    const Marker marker = readMarker(folder);
    switch (marker.state) {
        case Marker::State::unreadable: return expectedRevision == mainRevision;
        case Marker::State::notUtf8: return false;
        case Marker::State::text: return marker.text == expectedRevision;
    }
    return false;
}

void ModelCache::prepareForDownload(const fs::path& folder, std::string_view revision) {
    // A folder that does not exist has no marker and so passes for "main"; that is why it may
    // still have to be created here. Files already in a matching folder stay, which lets a
    // download resume.
    if (isRevisionCurrent(folder, revision)) {
        fs::create_directories(folder);
        return;
    }
    // A dangling link must be found and removed too, because no folder could be created in its
    // place.
    if (existsAt(folder)) fs::remove_all(folder);
    fs::create_directories(folder);
    // The marker is in place before any file arrives, so a download cut short is recognized as
    // this revision next time and keeps what it has.
    if (revision != mainRevision)
        platform::foundation::FileIO::writeAtomically(folder / revisionMarkerName, std::string(revision) + "\n");
}

void ModelCache::createDirectoryRobustly(const fs::path& folder) {
    if (fs::is_directory(folder)) return;
    fs::path step;
    bool any = false;
    for (const auto& component : folder) {
        // The root of an absolute path is taken over unchecked; checking starts with the first
        // real component.
        if (!any && component == folder.root_directory()) {
            step = component;
            continue;
        }
        any = true;
        step /= component;
        const fs::file_status status = fs::status(step);
        // Below the first missing component nothing can exist, so no further blocker is possible
        // and the rest is made in one call.
        if (!fs::exists(status)) {
            fs::create_directories(folder);
            return;
        }
        if (fs::is_directory(status)) continue;
        modelCacheLogger().warning("Removing file blocking directory creation: " + step.string());
        // With a file at "/a/b" and "/a/b/c" wanted, "b" is replaced by a folder here, and the
        // next round finds "c" missing and creates it.
        fs::remove(step);
        fs::create_directory(step);
    }
}

void ModelCache::verifyModelsPresent(const fs::path& folder, const std::set<std::string>& models) {
    const auto missing = missingModels(folder, models);
    if (!missing.empty()) throw DownloadError::modelNotFound(missing.front());
}

std::vector<std::string> ModelCache::missingModels(const fs::path& folder, const std::set<std::string>& models) {
    std::vector<std::string> missing;
    for (const auto& name : models) {
        if (!presentAt(folder / name)) missing.push_back(name);
    }
    std::sort(missing.begin(), missing.end());
    return missing;
}

std::vector<std::string> ModelCache::incompleteFiles(const fs::path& folder,
                                                     const std::set<std::string>& requiredFiles) {
    std::vector<std::string> incomplete;
    for (const auto& name : requiredFiles) {
        const fs::path location = folder / name;
        bool complete = true;
        if (name.ends_with(".mlmodelc")) {
            try {
                // Must run before the search for partial items, which answers false for a bundle
                // it cannot open and would let a missing one pass as complete.
                validateCompiledModelLayout(location, name);
                complete = !hasPartialItem(location);
            } catch (...) {
                complete = false;
            }
        } else {
            complete = presentAt(location);
        }
        if (!complete) incomplete.push_back(name);
    }
    std::sort(incomplete.begin(), incomplete.end());
    return incomplete;
}

void ModelCache::validateCompiledModelLayout(const fs::path& bundle, std::string_view name) {
    const std::string label(name);
    std::error_code failure;
    // The non-throwing form is used so that a missing path ends in the NSError below and not in a
    // filesystem_error.
    const fs::file_status status = fs::status(bundle, failure);
    if (!fs::exists(status)) throwLayoutError(NSError::fileNoSuchFileError, bundle, "Model file not found: " + label);
    if (!fs::is_directory(status))
        throwLayoutError(NSError::fileReadCorruptFileError, bundle, "Model path is not a directory: " + label);
    const fs::path required = bundle / compiledModelRequiredFile;
    if (!presentAt(required)) {
        modelCacheLogger().error("Missing " + std::string(compiledModelRequiredFile) + " in " + label);
        throwLayoutError(NSError::fileReadCorruptFileError, required,
                         "Missing " + std::string(compiledModelRequiredFile) + " in model: " + label);
    }
}

void ModelCache::purgeCorruptedCache(const fs::path& folder) noexcept {
    try {
        if (!existsAt(folder)) return;  // already gone: nothing to say
        try {
            fs::remove_all(folder);
            modelCacheLogger().info("Successfully deleted corrupted cache at " + folder.string());
        } catch (const std::exception& error) {
            modelCacheLogger().warning(std::string("Failed to delete cache: ") + error.what());
            modelCacheLogger().info("Will attempt to overwrite during re-download");
        }
    } catch (...) {
        // Logging itself failed (out of memory); the cache stays as it is.
    }
}

std::vector<std::string> ModelCache::undersizedFiles(const std::vector<RemoteFile>& remote, const fs::path& folder,
                                                     const std::optional<std::string>& subPath) {
    std::vector<std::string> lines;
    for (const auto& file : remote) {
        if (file.size <= 0) continue;
        std::string local = file.path;
        // Has to mirror how ModelHub::download lays files out: with sub path "v1", "v1/a/b.bin" is
        // looked up as "a/b.bin".
        if (subPath && local.starts_with(*subPath + "/")) local.erase(0, subPath->size() + 1);
        std::error_code failure;
        const auto size = fs::file_size(folder / local, failure);
        const std::int64_t localSize = failure ? 0 : static_cast<std::int64_t>(size);
        // With 300 of 500 bytes on disk the line reads "a/b.bin (300/500 bytes)"; a copy of equal
        // or greater length is not reported.
        if (localSize < file.size)
            lines.push_back(local + " (" + std::to_string(localSize) + "/" + std::to_string(file.size) + " bytes)");
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace aurivox
