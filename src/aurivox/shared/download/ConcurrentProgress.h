#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "aurivox/shared/download/ProgressReporter.h"

namespace aurivox {

// The progress of one download whose files run in parallel, shared by its file tasks. The
// fraction it reports never goes down, even when a file restarts from 0 bytes.
//
// Every change and every report happens under one lock, and the handler is called with that
// lock held: handlers see the fractions in the order the lock grants them and must not call
// back into the same object. The callbacks it hands out refer to it; it must outlive them.
class ConcurrentProgress {
public:
    struct Counters {
        std::map<int, std::int64_t> inFlightBytes;  // file index -> bytes so far of a running file
        std::int64_t completedBytes = 0;
        int completedFiles = 0;
        double maxFraction = 0;  // the highest fraction reported so far
    };

    // `totalBytes`: the sum of the listed sizes of all files (a missing size counting 0).
    ConcurrentProgress(ProgressReporter reporter, std::int64_t totalBytes, int totalFiles);
    ConcurrentProgress(const ConcurrentProgress&) = delete;
    ConcurrentProgress& operator=(const ConcurrentProgress&) = delete;

    // A byte callback for one file; empty when the reporter has no handler. Silent while
    // the total is below 1 byte.
    DownloadProgress::BytesCallback liveBytesCallback(int fileIndex);
    // Marks the file finished with its size (negative counts 0); the new count of finished files.
    int fileCompleted(int fileIndex, std::int64_t bytes);

    std::int64_t totalBytes() const { return totalBytes_; }
    int totalFiles() const { return totalFiles_; }
    Counters counters() const;

private:
    void emitLocked(int completedFiles);

    mutable std::mutex mutex_;
    Counters state_;
    ProgressReporter reporter_;
    std::int64_t totalBytes_;
    int totalFiles_;
};

}  // namespace aurivox
