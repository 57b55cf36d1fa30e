#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/config/AppConfig.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Environment.h"

namespace mirelo {

// Where config.json lives, and reading and writing the settings there.
//
// The location is fixed when the store is made: the given one; else MIRELO_CONFIG when set
// and not empty (tilde-expanded, not trimmed; isOverridden() is then true); else
// $XDG_DATA_HOME/Mirelo/config.json. The store keeps no record and no open file: every load
// reads the file again, every save replaces it whole. No locking; call it from one thread
// (the controller's main thread), or accept that the last save wins.
class ConfigStore {
public:
    using Log = std::function<void(std::string)>;
    using Clock = std::function<platform::foundation::Date()>;

    explicit ConfigStore(std::optional<std::filesystem::path> url = std::nullopt,
                         const platform::foundation::Environment& env = platform::foundation::Environment::process(),
                         Log log = {}, Clock now = platform::foundation::Date::now);

    const std::filesystem::path& url() const { return url_; }
    bool isOverridden() const { return isOverridden_; }

    // No file: AppConfig::defaultConfig(), saved there if possible (a failed save is ignored).
    // An unreadable file throws FileError. A file that does not decode throws JsonError and is
    // left as it is, except under MIRELO_CONFIG, where it throws ConfigStoreError: the
    // program's one fatal failure. A file that decodes is returned without rewriting it.
    AppConfig load() const;

    // Why the file in place does not load in full: it cannot be read, is not JSON, or a part
    // of it fell back to its default. None when it loads in full or there is no file.
    std::optional<std::string> lossReason() const;

    // Creates the folder, then writes the record pretty-printed with sorted keys and plain
    // "/", atomically. A file in place that does not load in full is first copied aside
    // (CorruptCopy) and the copy is logged; when it cannot be read or copied, nothing is
    // written and the error is thrown. Throws FileError. Returns the copy kept aside, if any.
    std::optional<std::filesystem::path> save(const AppConfig& config) const;

private:
    std::filesystem::path url_;
    bool isOverridden_ = false;
    Log log_;
    Clock now_;
};

}  // namespace mirelo
