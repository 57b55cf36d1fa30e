/*
 * Resolves a bare program name by walking the PATH folders from left to right.
 */
#include "platform/foundation/SearchPath.h"

#include <unistd.h>

#include <system_error>

namespace platform::foundation {

std::optional<std::filesystem::path> searchPath(std::string_view program, const Environment& env) {
    if (program.empty() || program.find('/') != std::string_view::npos) return std::nullopt;
    // The default list serves only when PATH is unset; a PATH set to nothing is one empty entry
    // and finds nothing.
    const auto path = env.value("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    std::string_view rest = path;
    while (true) {
        const auto colon = rest.find(':');
        // For the last entry colon is npos, and substr then takes all that remains.
        const std::filesystem::path folder(std::string(rest.substr(0, colon)));
        if (folder.is_absolute()) {
            const auto candidate = folder / program;
            std::error_code error;
            // The error_code overload turns an unreadable or absent candidate into a plain miss.
            if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

}  // namespace platform::foundation
