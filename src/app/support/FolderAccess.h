#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Environment.h"
#include "platform/foundation/UserDefaults.h"

namespace mirelo {

// Keeps the folders the user picked reachable across launches when the app runs in a
// sandbox (the environment holds APP_SANDBOX_CONTAINER_ID); outside one every call does
// nothing. A folder's bookmark is its standardised absolute path, stored in the user default
// "folderBookmarks" (path -> bookmark data); it resolves while a folder exists there and is
// never stale. Access to a folder is open once the folder can be opened for reading, and
// stays open for the rest of the process.
//
// Called on the main thread; the record of open folders is guarded by a lock of its own.
class FolderAccess {
public:
    // The process's record, on the standard user defaults.
    static void grant(const std::filesystem::path& folder);
    static void restoreAll();

    // A record of its own (the static calls use the process's one).
    FolderAccess(const platform::foundation::Environment& env, platform::foundation::UserDefaults defaults);

    // Remembers and opens a folder the user has just picked; logs "access: remembered <path>",
    // or "access: could not bookmark <path> — <reason>" and stops.
    void grantFolder(const std::filesystem::path& folder);
    // Once per record: reopens every remembered folder, drops those that no longer resolve
    // ("access: bookmark for <path> no longer resolves — pick the folder again"), writes the
    // bookmarks back and logs "access: reopened <n> folder(s)".
    void restoreAllFolders();

    // The folders whose access this record opened, by their standardised path.
    std::vector<std::string> openFolders() const;

    static std::string standardizedPath(const std::filesystem::path& folder);

private:
    bool sandboxed() const;
    std::map<std::string, std::string> bookmarks() const;
    void storeBookmarks(const std::map<std::string, std::string>& bookmarks);
    void hold(const std::filesystem::path& folder);

    const platform::foundation::Environment& env_;
    platform::foundation::UserDefaults defaults_;
    mutable std::mutex lock_;
    std::map<std::string, std::filesystem::path> open_;
    bool restored_ = false;
};

}  // namespace mirelo
