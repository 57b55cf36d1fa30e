#include "app/support/FolderAccess.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "app/support/StandardDefaults.h"
#include "engine/support/Log.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/Json.h"

namespace mirelo {
namespace {

using platform::foundation::Json;

constexpr std::string_view bookmarksKey = "folderBookmarks";

// The path a folder goes by in messages: as given, without trailing slashes.
std::string displayPath(const std::filesystem::path& folder) {
    auto text = folder.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// A bookmark of the folder: its standardised path. No value (and the reason) when no folder
// is there.
std::optional<std::string> bookmarkData(const std::filesystem::path& folder, std::string& reason) {
    std::error_code error;
    const auto status = std::filesystem::status(folder, error);
    if (error) {
        reason = error.message();
        return std::nullopt;
    }
    if (!std::filesystem::is_directory(status)) {
        reason = std::strerror(ENOTDIR);
        return std::nullopt;
    }
    return FolderAccess::standardizedPath(folder);
}

// The folder a bookmark names while a folder is still there.
std::optional<std::filesystem::path> resolve(const std::string& data) {
    const std::filesystem::path folder(data);
    std::error_code error;
    if (data.empty() || !folder.is_absolute() || !std::filesystem::is_directory(folder, error)) return std::nullopt;
    return folder;
}

bool canOpenForReading(const std::filesystem::path& folder) {
    DIR* handle = ::opendir(folder.c_str());
    if (!handle) return false;
    ::closedir(handle);
    return true;
}

FolderAccess& processRecord() {
    static FolderAccess record(platform::foundation::Environment::process(), StandardDefaults::make());
    return record;
}

}  // namespace

FolderAccess::FolderAccess(const platform::foundation::Environment& env, platform::foundation::UserDefaults defaults)
    : env_(env), defaults_(std::move(defaults)) {}

void FolderAccess::grant(const std::filesystem::path& folder) { processRecord().grantFolder(folder); }
void FolderAccess::restoreAll() { processRecord().restoreAllFolders(); }

std::string FolderAccess::standardizedPath(const std::filesystem::path& folder) {
    std::error_code error;
    auto absolute = folder.is_absolute() ? folder : std::filesystem::absolute(folder, error);
    auto text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool FolderAccess::sandboxed() const { return env_.contains("APP_SANDBOX_CONTAINER_ID"); }

std::map<std::string, std::string> FolderAccess::bookmarks() const {
    std::map<std::string, std::string> stored;
    const auto value = defaults_.value(bookmarksKey);
    if (!value || !value->is_object()) return stored;
    for (const auto& [path, data] : value->items()) {
        // Data that is not base64 text resolves to nothing and is dropped at the next restore.
        std::optional<std::string> bytes;
        if (data.is_string()) bytes = platform::foundation::base64Decode(data.get<std::string>());
        stored[path] = bytes.value_or(std::string());
    }
    return stored;
}

void FolderAccess::storeBookmarks(const std::map<std::string, std::string>& bookmarks) {
    Json object = Json::object();
    for (const auto& [path, data] : bookmarks) object[path] = platform::foundation::base64Encode(data);
    try {
        defaults_.set(bookmarksKey, std::move(object));
    } catch (const std::exception& error) {
        Log::write(std::string("access: could not save the remembered folders \u2014 ") + error.what());
    }
}

void FolderAccess::hold(const std::filesystem::path& folder) {
    const auto key = standardizedPath(folder);
    std::lock_guard guard(lock_);
    if (open_.count(key) == 0 && canOpenForReading(folder)) open_.emplace(key, folder);
}

void FolderAccess::grantFolder(const std::filesystem::path& folder) {
    if (!sandboxed()) return;
    std::string reason;
    const auto data = bookmarkData(folder, reason);
    if (!data) {
        Log::write("access: could not bookmark " + displayPath(folder) + " \u2014 " + reason);
        return;
    }
    auto stored = bookmarks();
    stored[standardizedPath(folder)] = *data;
    storeBookmarks(stored);
    hold(folder);
    Log::write("access: remembered " + displayPath(folder));
}

void FolderAccess::restoreAllFolders() {
    if (!sandboxed() || restored_) return;
    restored_ = true;
    const auto stored = bookmarks();
    auto working = stored;
    for (const auto& [path, data] : stored) {
        const auto folder = resolve(data);
        if (!folder) {
            Log::write("access: bookmark for " + path + " no longer resolves \u2014 pick the folder again");
            working.erase(path);
            continue;
        }
        // A path bookmark is never stale, so there is nothing to refresh.
        hold(*folder);
    }
    storeBookmarks(working);
    std::size_t count = 0;
    {
        std::lock_guard guard(lock_);
        count = open_.size();
    }
    Log::write("access: reopened " + platform::foundation::countText(static_cast<std::int64_t>(count), "folder", "folders"));
}

std::vector<std::string> FolderAccess::openFolders() const {
    std::lock_guard guard(lock_);
    std::vector<std::string> keys;
    for (const auto& [key, folder] : open_) keys.push_back(key);
    return keys;
}

}  // namespace mirelo
