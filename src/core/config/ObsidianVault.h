#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/foundation/Environment.h"

namespace mirelo {

// The vaults of the Obsidian note app, read from its registry, which belongs to that app and
// is never written here. Nothing throws or logs: a missing or malformed registry simply gives
// no vaults. Every call reads the file system afresh; safe on any thread.
class ObsidianVault {
public:
    // MIRELO_OBSIDIAN_REGISTRY when set and not empty (with a leading tilde expanded the
    // standard way), else $XDG_CONFIG_HOME/obsidian/obsidian.json.
    static std::filesystem::path registryURL(
        const platform::foundation::Environment& env = platform::foundation::Environment::process());

    // The registry's vault folders that exist as vaults, most recently opened ("ts") first.
    // Empty when the registry is missing or unreadable, or when any entry of its "vaults"
    // object is not an object.
    static std::vector<std::filesystem::path> known(
        const platform::foundation::Environment& env = platform::foundation::Environment::process());
    static std::optional<std::filesystem::path> mostRecentlyOpened(
        const platform::foundation::Environment& env = platform::foundation::Environment::process());

    // The nearest folder above the given file path that is a vault. The path's own last
    // component is never tested (callers pass a file inside the folder in question), nor is "/".
    static std::optional<std::filesystem::path> root(std::string_view containing);

    // The folder holds a ".obsidian" folder.
    static bool isVault(const std::filesystem::path& folder);
};

}  // namespace mirelo
