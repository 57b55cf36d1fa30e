/*
 * Drives one progress session at a time: ensureSession opens it, report feeds it, and
 * finishSession or failSession closes it and clears the state for the next one.
 */
#include "aurivox/shared/ProgressEmitter.h"

#include <algorithm>

namespace aurivox {

std::shared_ptr<ProgressStream> ProgressEmitter::ensureSession() {
    std::lock_guard lock(mutex_);
    if (streamStorage_) return streamStorage_;
    auto [stream, continuation] = ProgressStream::make();
    streamStorage_ = std::move(stream);
    continuation_.emplace(std::move(continuation));
    isActive_ = true;
    // The stream buffers this value, so a watcher that starts reading later still gets it.
    continuation_->yield(0.0);
    return streamStorage_;
}

void ProgressEmitter::report(double progress) {
    std::lock_guard lock(mutex_);
    if (!isActive_ || !continuation_) return;
    continuation_->yield(std::clamp(progress, 0.0, 1.0));
}

void ProgressEmitter::finishSession() {
    std::lock_guard lock(mutex_);
    if (!isActive_) return;
    if (continuation_) {
        continuation_->yield(1.0);
        continuation_->finish();
    }
    continuation_.reset();
    streamStorage_.reset();
    isActive_ = false;
}

void ProgressEmitter::failSession(std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    // This must come before the reset, because destroying the continuation ends a still open
    // stream normally and the error would be lost.
    if (continuation_) continuation_->finish(std::move(error));
    continuation_.reset();
    streamStorage_.reset();
    isActive_ = false;
}

}  // namespace aurivox
