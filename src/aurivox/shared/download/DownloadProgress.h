#pragma once

#include <cstdint>
#include <functional>

#include "aurivox/shared/download/DownloadPhase.h"

namespace aurivox {

// One report of a long download: the fraction of the whole operation (compiling included),
// from 0 to 1, and what it is doing.
struct DownloadProgress {
    double fractionCompleted = 0;
    DownloadPhase phase = DownloadPhase::listing();

    bool operator==(const DownloadProgress&) const = default;

    // A progress handler; empty for none. It may be called from any thread.
    using Handler = std::function<void(const DownloadProgress&)>;
    // A byte callback of one file: the bytes of the file so far and a second count (the
    // expected total, or -1) that aggregators ignore. Empty for none.
    using BytesCallback = std::function<void(std::int64_t bytes, std::int64_t expectedTotal)>;
};

}  // namespace aurivox
