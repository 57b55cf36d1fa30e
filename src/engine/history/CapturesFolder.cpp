#include "engine/history/CapturesFolder.h"

#include <iterator>
#include <system_error>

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
    const fs::path target = plain(path);
    const fs::path inside = target.lexically_relative(folder_);
    if (inside.empty() || inside == "." || *inside.begin() == "..") return false;
    // Every folder between the captures folder and the last component is a real folder.
    fs::path walked = folder_;
    auto last = std::prev(inside.end());
    for (auto part = inside.begin(); part != last; ++part) {
        walked /= *part;
        std::error_code error;
        if (fs::symlink_status(walked, error).type() == fs::file_type::symlink) return false;
    }
    return true;
}

}  // namespace mirelo
