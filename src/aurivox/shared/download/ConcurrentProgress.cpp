/*
 * Merges the byte counts of parallel files into one overall fraction. Running files overwrite
 * their own entry, finished files move into a completed sum, and both paths end in the same
 * reporting step under the lock.
 */
#include "aurivox/shared/download/ConcurrentProgress.h"

#include <algorithm>

namespace aurivox {

ConcurrentProgress::ConcurrentProgress(ProgressReporter reporter, std::int64_t totalBytes, int totalFiles)
    : reporter_(std::move(reporter)), totalBytes_(totalBytes), totalFiles_(totalFiles) {}

DownloadProgress::BytesCallback ConcurrentProgress::liveBytesCallback(int fileIndex) {
    if (!reporter_.handler) return {};
    return [this, fileIndex](std::int64_t bytes, std::int64_t) {
        // Set only by the constructor, so it can be read before locking.
        if (totalBytes_ < 1) return;
        std::lock_guard lock(mutex_);
        // Overwrites instead of adding, since bytes is the file's total so far.
        state_.inFlightBytes[fileIndex] = bytes;
        emitLocked(state_.completedFiles);
    };
}

int ConcurrentProgress::fileCompleted(int fileIndex, std::int64_t bytes) {
    std::lock_guard lock(mutex_);
    // Leaving the entry in place would count the file twice once its size is added below.
    state_.inFlightBytes.erase(fileIndex);
    state_.completedBytes += std::max<std::int64_t>(bytes, 0);
    state_.completedFiles += 1;
    emitLocked(state_.completedFiles);
    return state_.completedFiles;
}

ConcurrentProgress::Counters ConcurrentProgress::counters() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void ConcurrentProgress::emitLocked(int completedFiles) {
    std::int64_t done = state_.completedBytes;
    for (const auto& [index, bytes] : state_.inFlightBytes) done += bytes;
    const double fraction = ProgressReporter::downloadFraction(done, totalBytes_, completedFiles, totalFiles_) *
                            reporter_.downloadPhaseWeight;
    // After 0.5, a computed 0.3 is still reported as 0.5.
    state_.maxFraction = std::max(state_.maxFraction, fraction);
    if (reporter_.handler) {
        reporter_.handler(
            DownloadProgress{state_.maxFraction, DownloadPhase::downloading(completedFiles, totalFiles_)});
    }
}

}  // namespace aurivox
