#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Environment.h"
#include "platform/foundation/Json.h"

namespace platform::foundation {

// The app's small persistent flags and values, one JSON object in a file of its own
// (defaults.json in $XDG_CONFIG_HOME/Mirelo). The file is read on every access and rewritten
// atomically on every change, under one lock shared by every instance in the process, so
// two owners of the same file never lose each other's keys. Data values are stored as base64
// text. A file that cannot be read or is not a JSON object reads as empty; before the first
// change replaces such a file, `beforeReplacingUnreadable` is called with the file and the
// reason (the owner keeps a copy of it there; if the call throws, nothing is written).
class UserDefaults {
public:
    using BeforeReplacing = std::function<void(const std::filesystem::path& file, const std::string& reason)>;

    explicit UserDefaults(std::filesystem::path file, BeforeReplacing beforeReplacingUnreadable = {});

    // $XDG_CONFIG_HOME/Mirelo/defaults.json (default ~/.config/Mirelo/defaults.json).
    static std::filesystem::path defaultLocation(const Environment& env = Environment::process());

    const std::filesystem::path& file() const { return file_; }

    // Reading: no value when the key is missing or holds another type.
    std::optional<Json> value(std::string_view key) const;
    std::optional<std::string> data(std::string_view key) const;  // the decoded bytes
    std::optional<std::string> string(std::string_view key) const;
    std::optional<std::vector<std::string>> stringArray(std::string_view key) const;
    bool boolean(std::string_view key) const;  // false when missing

    // Changing: each call rewrites the file (creating its folder). Throws FileError when the
    // file cannot be written, or whatever `beforeReplacingUnreadable` throws.
    void set(std::string_view key, Json value);
    void setData(std::string_view key, std::string_view bytes);
    void setString(std::string_view key, std::string_view text);
    void setStringArray(std::string_view key, const std::vector<std::string>& texts);
    void setBoolean(std::string_view key, bool flag);
    void remove(std::string_view key);

private:
    struct Contents {
        Json object = Json::object();
        std::optional<std::string> unreadable;  // why the file on disk did not read as an object
    };
    Contents read() const;
    void change(const std::function<void(Json&)>& edit);

    std::filesystem::path file_;
    BeforeReplacing beforeReplacingUnreadable_;
};

}  // namespace platform::foundation
