#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/RoutingConfig.h"
#include "platform/foundation/Date.h"

namespace mirelo {

// Reads, seeds and saves a knowledge root's routing.json, and finds the destination folders
// already on disk. It keeps nothing beyond its locations: every call goes to the disk. No
// locking; the atomic write keeps concurrent readers from seeing half a file.
class RoutingStore {
public:
    using Log = std::function<void(std::string)>;
    using Clock = std::function<platform::foundation::Date()>;
    using Destination = RoutingConfig::Destination;

    // Lower-case folder names discovery never enters or reports.
    static constexpr std::array<std::string_view, 10> excluded{
        "archive", ".git", ".build", ".mirelo", "node_modules", "templates", "deck transfers", "dist", "justfiles",
        "scripts"};

    // `knowledgeRoot` is already tilde-expanded. Does no input or output.
    explicit RoutingStore(std::filesystem::path knowledgeRoot, Log log = {},
                          Clock now = platform::foundation::Date::now);

    const std::filesystem::path& knowledgeRoot() const { return knowledgeRoot_; }
    // <knowledge root>/.mirelo/routing.json
    const std::filesystem::path& fileURL() const { return url_; }

    // The decoded file; otherwise the defaults with the discovered destinations (the seed),
    // which is also saved when no file exists and `saveSeed` holds (a failed save is ignored).
    // Never throws; a file that exists but cannot be read or decoded is left as it is.
    RoutingConfig loadOrSeed(bool saveSeed = true) const;
    // What given bytes of the file read as: the settings loadOrSeed answers for them (no bytes:
    // there is no file, which reads as the seed, saved when `saveSeed` holds), and why bytes
    // that are there did not read in full (not JSON, not an object, a member that fell back to
    // its default), in the words unreadable() uses. Reads nothing else from the file.
    struct Reading {
        RoutingConfig config;
        std::optional<std::string> loss;
    };
    Reading read(const std::optional<std::string>& bytes, bool saveSeed = false) const;
    // Why the file, when there, cannot be used at all (not readable, not JSON, not an object:
    // the cases loadOrSeed answers with the seed), in words for the person who edits it ("it is
    // not valid JSON (the text goes wrong at line 3, column 5)"); none when it loads or is
    // missing. Writes nothing.
    std::optional<std::string> unreadable() const;

    // Creates ".mirelo", then writes the settings pretty-printed with sorted keys and "/"
    // escaped, atomically. A file in place that does not load in full is first copied aside
    // (CorruptCopy) and the copy is logged; when it cannot be read or copied, nothing is
    // written and the error is thrown. Returns the copy made, if any. Throws FileError.
    std::optional<std::filesystem::path> save(const RoutingConfig& config) const;

    // Folders named like the app ("mirelo" in any letter case) at most four levels below the
    // root, never inside another such folder, hidden folders and the excluded names skipped,
    // symbolic links not followed. Each is reported with the keywords of its parent folder's
    // name, sorted by path in code-point order. Listing errors just mean fewer folders.
    static std::vector<Destination> discover(const std::filesystem::path& knowledgeRoot);

    // The destinations discovered now merged with the configured ones: a configured entry
    // replaces a discovered one with exactly the same path string. Sorted by path. Writes nothing.
    std::vector<Destination> effectiveDestinations(const RoutingConfig& config) const;

    // The folder's path relative to the root, without leading or trailing "/" and then with
    // one "/" appended; letter case as given.
    static std::string relativePath(const std::filesystem::path& folder, const std::filesystem::path& root);

    // The lower-cased name, then each of its words (split at characters that are neither
    // letters nor numbers) of three or more characters not listed yet. None for an empty
    // name or one equal to "mirelo".
    static std::vector<std::string> keywords(std::string_view folderName);

private:
    RoutingConfig seed(bool save) const;

    std::filesystem::path knowledgeRoot_;
    std::filesystem::path url_;
    Log log_;
    Clock now_;
};

}  // namespace mirelo
