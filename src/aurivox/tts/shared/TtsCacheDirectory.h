#pragma once

#include <filesystem>

#include "platform/foundation/Environment.h"

namespace aurivox {

// The synthesis cache root, $XDG_CACHE_HOME/aurivox (by default ~/.cache/aurivox). Everything
// synthesis downloads or loads lives below it, most of it under "Models".
class TtsCacheDirectory {
public:
    // The root's path; nothing is created.
    static std::filesystem::path root(
        const platform::foundation::Environment& env = platform::foundation::Environment::process());
    // The root, created with its parents when nothing exists at its path yet; an existing path
    // is returned as it is, folder or not. A failure to create it is the file system's error
    // (std::filesystem::filesystem_error), passed on unchanged. Callers may race: both succeed.
    static std::filesystem::path ensure(
        const platform::foundation::Environment& env = platform::foundation::Environment::process());
    // The engines' default models root, ensure() + "Models", created with its parents; the file
    // system's error passes on unchanged.
    static std::filesystem::path ensureModels(
        const platform::foundation::Environment& env = platform::foundation::Environment::process());
};

}  // namespace aurivox
