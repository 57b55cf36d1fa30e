/*
 * Turns byte or file counts into a fraction capped at 1, scales it by the phase weight and passes
 * it to the handler, either at once or from a callback that runs during a transfer.
 */
#include "aurivox/shared/download/ProgressReporter.h"

#include <algorithm>

namespace aurivox {

double ProgressReporter::downloadFraction(std::int64_t doneBytes, std::int64_t totalBytes, int doneFiles,
                                          int totalFiles) {
    double fraction = 1;
    if (totalFiles >= 1) {
        // Without a byte total the file counts decide, so 1 of 4 files gives 0.25; neither divisor
        // can be zero here.
        fraction = totalBytes >= 1 ? static_cast<double>(doneBytes) / static_cast<double>(totalBytes)
                                   : static_cast<double>(doneFiles) / static_cast<double>(totalFiles);
    }
    return std::min(fraction, 1.0);
}

DownloadProgress::BytesCallback ProgressReporter::liveBytesCallback(std::int64_t baseBytes, std::int64_t totalBytes,
                                                                    int fileIndex, int totalFiles) const {
    if (!handler) return {};
    // The handler and weight are captured by copy, so the callback stays usable after this
    // reporter is gone.
    return [handler = handler, weight = downloadPhaseWeight, baseBytes, totalBytes, fileIndex, totalFiles](
               std::int64_t bytes, std::int64_t) {
        const std::int64_t cumulative = baseBytes + bytes;
        if (totalBytes < 1) return;
        // With 300 base bytes, 100 from this file, 800 in total and weight 0.5, the handler gets
        // 0.25.
        const double fraction =
            totalFiles < 1 ? 1.0 : std::min(static_cast<double>(cumulative) / static_cast<double>(totalBytes), 1.0);
        handler(DownloadProgress{fraction * weight, DownloadPhase::downloading(fileIndex, totalFiles)});
    };
}

void ProgressReporter::reportDownload(std::int64_t completedBytes, std::int64_t totalBytes, int completedFiles,
                                      int totalFiles) const {
    if (!handler) return;
    const double fraction = downloadFraction(completedBytes, totalBytes, completedFiles, totalFiles);
    handler(DownloadProgress{fraction * downloadPhaseWeight, DownloadPhase::downloading(completedFiles, totalFiles)});
}

}  // namespace aurivox
