/*
 * Keeps named values in one JSON file without caching them in memory. Typed getters go through
 * value(), which reads the file afresh, and setters and remove() go through change(), which reads,
 * edits and rewrites it. Both hold the one process-wide lock while they touch the file.
 */
#include "platform/foundation/UserDefaults.h"

#include <mutex>

#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/JsonRead.h"
#include "platform/foundation/Base64.h"

namespace platform::foundation {
namespace {

// Every instance reads, changes and writes under this lock, so a read-change-write of one
// owner never interleaves with another's.
std::mutex& defaultsLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

UserDefaults::UserDefaults(std::filesystem::path file, BeforeReplacing beforeReplacingUnreadable)
    : file_(std::move(file)), beforeReplacingUnreadable_(std::move(beforeReplacingUnreadable)) {}

std::filesystem::path UserDefaults::defaultLocation(const Environment& env) {
    return Folders::configuration(env) / "Mirelo" / "defaults.json";
}

// Takes no lock itself, so callers must hold it. A missing file is simply empty; `unreadable` is
// set only when a file is there but cannot be used, and `object` then stays an empty object.
UserDefaults::Contents UserDefaults::read() const {
    Contents contents;
    std::optional<std::string> text;
    try {
        text = FileIO::readIfExists(file_);
    } catch (const FileError& error) {
        contents.unreadable = error.what();
        return contents;
    }
    if (!text) return contents;
    auto json = JsonText::tryParse(*text);
    if (!json)
        contents.unreadable = "not JSON";
    else if (!json->is_object())
        contents.unreadable = "not a JSON object";
    else
        contents.object = std::move(*json);
    return contents;
}

std::optional<Json> UserDefaults::value(std::string_view key) const {
    std::lock_guard lock(defaultsLock());
    const Contents contents = read();
    const Json* member = JsonRead::find(contents.object, key);
    if (!member) return std::nullopt;
    return *member;
}

// string() has already released the lock when the decoding runs on its copy.
std::optional<std::string> UserDefaults::data(std::string_view key) const {
    const auto text = string(key);
    if (!text) return std::nullopt;
    return base64Decode(*text);
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    const auto stored = value(key);
    return stored ? JsonRead::as<std::string>(*stored) : std::nullopt;
}

std::optional<std::vector<std::string>> UserDefaults::stringArray(std::string_view key) const {
    const auto stored = value(key);
    return stored ? JsonRead::as<std::vector<std::string>>(*stored) : std::nullopt;
}

// A stored value that is not a boolean also gives false.
bool UserDefaults::boolean(std::string_view key) const {
    const auto stored = value(key);
    return stored && JsonRead::as<bool>(*stored).value_or(false);
}

// The lock is not recursive, so neither `edit` nor the callback may call back into any
// UserDefaults instance on this thread; it would deadlock.
void UserDefaults::change(const std::function<void(Json&)>& edit) {
    std::lock_guard lock(defaultsLock());
    Contents contents = read();
    edit(contents.object);
    // Runs before anything is written, so a throw leaves the old file in place. After an
    // unreadable file the new object holds only what `edit` put there.
    if (contents.unreadable && beforeReplacingUnreadable_) beforeReplacingUnreadable_(file_, *contents.unreadable);
    std::error_code ignored;
    // The error can be ignored here because a folder that is still missing makes the write below
    // fail.
    std::filesystem::create_directories(file_.parent_path(), ignored);
    FileIO::writeAtomically(file_, JsonText::write(contents.object, {.pretty = true}) + "\n");
}

void UserDefaults::set(std::string_view key, Json value) {
    // Moving out of `value` is fine because change() calls the edit exactly once.
    change([&](Json& object) { object[std::string(key)] = std::move(value); });
}

void UserDefaults::setData(std::string_view key, std::string_view bytes) { set(key, base64Encode(bytes)); }
void UserDefaults::setString(std::string_view key, std::string_view text) { set(key, std::string(text)); }
void UserDefaults::setStringArray(std::string_view key, const std::vector<std::string>& texts) { set(key, texts); }
void UserDefaults::setBoolean(std::string_view key, bool flag) { set(key, flag); }

// Removing a key that is absent still rewrites the file, and replaces an unreadable one.
void UserDefaults::remove(std::string_view key) {
    change([&](Json& object) { object.erase(std::string(key)); });
}

}  // namespace platform::foundation
