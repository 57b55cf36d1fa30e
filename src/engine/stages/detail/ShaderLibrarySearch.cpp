/*
 * Probes for one regular file, the executable's folder first and then the roots in the order
 * given, and returns the path as joined from the arguments.
 */
#include "engine/stages/detail/ShaderLibrarySearch.h"

#include <system_error>

namespace mirelo::detail {

std::optional<std::filesystem::path> findShaderLibrary(const std::optional<std::filesystem::path>& executableFolder,
                                                       const std::vector<std::filesystem::path>& roots,
                                                       std::string_view bundleName, std::string_view fileName) {
    // Overwritten by each probe and never read: a failed probe returns false and counts as a miss.
    std::error_code error;
    if (executableFolder) {
        const auto candidate = *executableFolder / fileName;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    for (const auto& root : roots) {
        // Bundles here are plain folders whose resources sit at their top.
        const auto bundle = root / bundleName;
        if (!std::filesystem::is_directory(bundle, error)) continue;
        const auto candidate = bundle / fileName;
        // A bundle without the file does not end the search; the next root follows.
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

}  // namespace mirelo::detail
