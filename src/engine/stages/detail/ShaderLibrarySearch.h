#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace mirelo::detail {

// The GPU shader library's search: `fileName` in the executable's folder when there is one;
// otherwise, for each root in order, `fileName` inside the resource bundle `bundleName` found
// directly in that root. The first file that exists is the answer.
std::optional<std::filesystem::path> findShaderLibrary(const std::optional<std::filesystem::path>& executableFolder,
                                                       const std::vector<std::filesystem::path>& roots,
                                                       std::string_view bundleName, std::string_view fileName);

}  // namespace mirelo::detail
