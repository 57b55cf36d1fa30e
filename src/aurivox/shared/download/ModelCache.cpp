#include "aurivox/shared/download/ModelCache.h"

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"

namespace aurivox {
namespace {

const AppLogger& logger() {
    static const AppLogger instance(LogCategory::modelCache);
    return instance;
}

}  // namespace

void ModelCache::createDirectoryRobustly(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    if (fs::is_directory(folder)) return;
    fs::path step;
    bool any = false;
    for (const auto& component : folder) {
        if (!any && component == folder.root_directory()) {
            step = component;
            continue;
        }
        any = true;
        step /= component;
        const fs::file_status status = fs::status(step);
        if (!fs::exists(status)) {
            fs::create_directories(folder);
            return;
        }
        if (fs::is_directory(status)) continue;
        logger().warning("Removing file blocking directory creation: " + step.string());
        fs::remove(step);
        fs::create_directory(step);
    }
}

}  // namespace aurivox
