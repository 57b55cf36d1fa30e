#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace mirelo::detail {

// What became of a file that did not read in full, once its replacement was asked for: the
// copy actually written, or that there is none.
inline std::string keptAside(const std::optional<std::filesystem::path>& copy) {
    return copy ? " The original is kept beside it as " + copy->filename().string() + "."
                : std::string(" The file is left as it is.");
}

}  // namespace mirelo::detail
