/*
 * Judges a path purely as text, one slash-separated component at a time, without touching the file
 * system.
 */
#include "aurivox/shared/download/RemoteFile.h"

namespace aurivox {

bool RemoteFile::isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view component =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // A doubled or trailing slash yields an empty component, so "a//b" and "a/" are refused,
        // while "a/..b" passes.
        if (component.empty() || component == "." || component == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace aurivox
