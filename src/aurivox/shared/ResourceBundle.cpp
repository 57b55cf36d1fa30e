/*
 * Finds packaged data files by name and extension in one fixed folder.
 */
#include "aurivox/shared/ResourceBundle.h"

#include <string>
#include <system_error>

#ifndef AURIVOX_RESOURCE_DIR
#error "AURIVOX_RESOURCE_DIR names the folder the build places the package's resources in"
#endif

namespace aurivox {

const ResourceBundle& ResourceBundle::package() {
    static const ResourceBundle bundle{std::filesystem::path(AURIVOX_RESOURCE_DIR)};
    return bundle;
}

std::optional<std::filesystem::path> ResourceBundle::url(std::string_view name, std::string_view extension) const {
    std::filesystem::path file = folder_ / (std::string(name) + "." + std::string(extension));
    // With an error code, a failed file check yields none instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return file;
}

}  // namespace aurivox
