/*
 * Finds the program's folder by resolving the /proc/self/exe link; a failed read gives no value
 * instead of an exception, because the error_code overload is used.
 */
#include "platform/foundation/Bundle.h"

#include <system_error>

namespace platform::foundation {

std::optional<std::filesystem::path> Bundle::executablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty()) return std::nullopt;
    return path;
}

std::optional<std::filesystem::path> Bundle::mainBundlePath() {
    auto executable = executablePath();
    if (!executable) return std::nullopt;
    return executable->parent_path();
}

}  // namespace platform::foundation
