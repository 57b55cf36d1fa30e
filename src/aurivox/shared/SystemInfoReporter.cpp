#include "aurivox/shared/SystemInfoReporter.h"

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/SystemInfo.h"

namespace aurivox {

SystemInfoReporter& SystemInfoReporter::shared() {
    static SystemInfoReporter reporter;
    return reporter;
}

void SystemInfoReporter::logIfNeeded(const AppLogger& logger) {
    {
        // The flag is set before the text is built, so a second caller never waits for it.
        std::lock_guard lock(mutex_);
        if (didLog_) return;
        didLog_ = true;
    }
    logger.info("Host environment: " + SystemInfo::summary());
}

}  // namespace aurivox
