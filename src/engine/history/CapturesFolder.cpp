#include "engine/history/CapturesFolder.h"

#include <system_error>
#include <vector>

namespace mirelo {

namespace fs = std::filesystem;

namespace {

// Absolute, with "." and ".." read away as written and no trailing separator.
fs::path plain(const fs::path& path) {
    std::error_code error;
    fs::path out = fs::absolute(path, error);
    if (error) out = path;
    out = out.lexically_normal();
    if (!out.has_filename() && out.has_relative_path()) out = out.parent_path();
    return out;
}

}  // namespace

CapturesFolder::CapturesFolder(fs::path folder) : folder_(plain(folder)) {}

bool CapturesFolder::holds(const fs::path& path) const {
    if (path.empty() || path.native().find('\0') != std::string::npos) return false;
    // The kernel follows a link before it reads the ".." after it, so a ".." read away as
    // written can name a folder outside: "captures/link/../x" is "<link's target>/../x". The
    // callers use the path as written, so it must hold no ".." at all.
    for (const fs::path& part : path)
        if (part == "..") return false;
    const fs::path target = plain(path);
    const fs::path inside = target.lexically_relative(folder_);
    if (inside.empty() || inside == "." || *inside.begin() == "..") return false;
    // Every folder the kernel passes through below the captures folder is a real folder. That is
    // every component as written but the last: "link/." and "link/" go through the link.
    std::error_code error;
    fs::path written = fs::absolute(path, error);
    if (error) written = path;
    const std::vector<fs::path> parts(written.begin(), written.end());
    fs::path walked;
    for (std::size_t at = 0; at + 1 < parts.size(); ++at) {
        if (parts[at].empty() || parts[at] == ".") continue;
        walked /= parts[at];
        const fs::path below = walked.lexically_relative(folder_);
        if (below.empty() || below == "." || *below.begin() == "..") continue;
        if (fs::symlink_status(walked, error).type() == fs::file_type::symlink) return false;
    }
    return true;
}

}  // namespace mirelo
