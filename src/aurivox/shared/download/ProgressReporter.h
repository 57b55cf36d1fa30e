#pragma once

#include <cstdint>

#include "aurivox/shared/download/DownloadProgress.h"

namespace aurivox {

// Turns the counts of a download into DownloadProgress values for an optional handler. The
// download phase fills the fraction from 0 to `downloadPhaseWeight`; the rest up to 1 is the
// compile phase's, which the loaders report. A plain value; reports go out on the caller's
// thread.
struct ProgressReporter {
    DownloadProgress::Handler handler;
    double downloadPhaseWeight = 0.5;

    // A byte callback for the file at `fileIndex`, whose completed predecessors hold
    // `baseBytes`; empty when there is no handler. It stays silent while `totalBytes` is
    // below 1 and does not keep the fraction monotonic (one file runs at a time).
    DownloadProgress::BytesCallback liveBytesCallback(std::int64_t baseBytes, std::int64_t totalBytes, int fileIndex,
                                                      int totalFiles) const;

    // Whole-file progress: by bytes when a total is known, else by files; 1 with no files.
    void reportDownload(std::int64_t completedBytes, std::int64_t totalBytes, int completedFiles, int totalFiles) const;

    // The download fraction before weighting, capped at 1.
    static double downloadFraction(std::int64_t doneBytes, std::int64_t totalBytes, int doneFiles, int totalFiles);
};

}  // namespace aurivox
