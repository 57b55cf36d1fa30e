#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace platform::mlx {

// What the runtime needs of the system before a model can run.
class Runtime {
public:
    // Whether the array library can execute here. False on Linux: it runs only on Apple's GPUs.
    static bool hasBackend();

    // The GPU shader library the array library loads, and the resource bundle that may carry it.
    static constexpr std::string_view shaderLibraryName = "default.metallib";
    static constexpr std::string_view coreResourceBundleName = "mlx.bundle";

    // The resource folders of the loaded bundles, in the order the system lists them. Linux
    // loads no bundles: none.
    static std::vector<std::filesystem::path> loadedBundleResourceFolders();
};

}  // namespace platform::mlx
