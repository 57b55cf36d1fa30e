#pragma once

#include <filesystem>
#include <optional>

namespace platform::foundation {

// Where the running program lives. Linux programs are not bundles: the main bundle's
// location is the executable's folder.
class Bundle {
public:
    // The running executable (from /proc/self/exe), or none when the system will not say.
    static std::optional<std::filesystem::path> executablePath();
    // The folder that holds the executable.
    static std::optional<std::filesystem::path> mainBundlePath();
};

}  // namespace platform::foundation
