#pragma once

#include <filesystem>

namespace aurivox {

// The layout and repair of the model cache on disk. Stateless; every operation runs on the
// caller's thread and takes no lock. Logs under "DownloadUtils".
class ModelCache {
public:
    // Makes the folder with its missing parents. A regular file (or anything else that is
    // not a folder) standing where a folder must be is removed, with the warning "Removing
    // file blocking directory creation: <path>", and replaced by a folder. Throws
    // std::filesystem::filesystem_error.
    static void createDirectoryRobustly(const std::filesystem::path& folder);
};

}  // namespace aurivox
