#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace mirelo::detail {

// A path made absolute against the working folder, with "." and ".." components resolved
// lexically (symbolic links are not followed) and no trailing "/" except for the root itself.
inline std::string standardizedPath(std::string_view text) {
    std::filesystem::path path{std::string(text)};
    if (path.is_relative()) {
        std::error_code error;
        const auto base = std::filesystem::current_path(error);
        if (!error) path = base / path;
    }
    std::string out = path.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// The parent folder of a standardised path; "/" is its own parent.
inline std::string parentPath(const std::string& standardized) {
    const size_t slash = standardized.rfind('/');
    if (slash == std::string::npos) return standardized;
    if (slash == 0) return "/";
    return standardized.substr(0, slash);
}

}  // namespace mirelo::detail
