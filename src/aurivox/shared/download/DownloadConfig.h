#pragma once

#include <cstdint>

#include "aurivox/shared/download/RetryPolicy.h"

namespace aurivox {

// The settings of one download. A plain value: start from defaultConfig() and change fields.
struct DownloadConfig {
    double timeout = 1800;                 // seconds a file request may stay silent
    std::int64_t minStallBytes = 1048576;  // bytes that must arrive per stall window
    double stallWindow = 120;              // seconds of the stall watchdog's window
    int maxConcurrentFiles = 4;            // files a sub-folder download fetches at once

    // How the retry policy waits between two attempts of a file; empty: really sleeping.
    // Only tests put something else here, so they run the real retries without the waits.
    RetryPolicy::Wait retryWait;

    // 1800 s, 1,048,576 bytes per 120 s, 4 files.
    static DownloadConfig defaultConfig() { return {}; }
};

}  // namespace aurivox
