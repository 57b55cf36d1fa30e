#pragma once

#include <filesystem>

#include "platform/foundation/Environment.h"

namespace platform::foundation {

// The user's well-known folders on Linux, following the XDG base-directory rules: a variable
// that is unset, empty or not an absolute path falls back to its default under the home folder.
//   Application Support -> $XDG_DATA_HOME   (~/.local/share)
//   Logs                -> $XDG_STATE_HOME  (~/.local/state)
//   Caches              -> $XDG_CACHE_HOME  (~/.cache)
//   configuration       -> $XDG_CONFIG_HOME (~/.config)
class Folders {
public:
    // The process's home folder: $HOME when it is set to an absolute path (as Qt, GLib and the
    // XDG folder rules read it), else the user database's entry.
    static std::filesystem::path home(const Environment& env = Environment::process());
    // The home folder from the user database (getpwuid), ignoring $HOME.
    static std::filesystem::path userDatabaseHome();

    static std::filesystem::path applicationSupport(const Environment& env = Environment::process());
    static std::filesystem::path logs(const Environment& env = Environment::process());
    static std::filesystem::path caches(const Environment& env = Environment::process());
    static std::filesystem::path configuration(const Environment& env = Environment::process());
    // The desktop's documents folder: XDG_DOCUMENTS_DIR in the configuration folder's
    // user-dirs.dirs ("$HOME/…" or an absolute path), else ~/Documents.
    static std::filesystem::path documents(const Environment& env = Environment::process());
    // $TMPDIR when it is an absolute path, else /tmp.
    static std::filesystem::path temporary(const Environment& env = Environment::process());
};

}  // namespace platform::foundation
