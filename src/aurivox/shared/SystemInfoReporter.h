#pragma once

#include <mutex>

namespace aurivox {

class AppLogger;

// The once-only host log behind SystemInfo::logOnce. Calls may come from any thread at once;
// exactly one of them logs, whichever logger it carries.
class SystemInfoReporter {
public:
    SystemInfoReporter() = default;
    SystemInfoReporter(const SystemInfoReporter&) = delete;
    SystemInfoReporter& operator=(const SystemInfoReporter&) = delete;

    // The process-wide reporter, made on first use.
    static SystemInfoReporter& shared();

    // Logs "Host environment: " and SystemInfo::summary() at info level the first time.
    void logIfNeeded(const AppLogger& logger);

private:
    std::mutex mutex_;
    bool didLog_ = false;
};

}  // namespace aurivox
