#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <optional>

#include "aurivox/shared/ProgressStream.h"

namespace aurivox {

// Hands one stream of progress fractions to whoever watches a long job and ends it when the
// job ends. A watcher sees 0.0, the reported values in order, then either 1.0 and a normal
// end (finishSession) or the job's error (failSession). Every call may come from any thread;
// the emitter's state changes one call at a time.
class ProgressEmitter {
public:
    ProgressEmitter() = default;

    // The open session's stream, the same one to every caller while it lasts; or a new
    // session, whose stream starts with 0.0.
    std::shared_ptr<ProgressStream> ensureSession();
    // Adds the value, clamped to 0...1, to the open session; nothing without one.
    void report(double progress);
    // Adds 1.0 and ends the open session normally; nothing without one.
    void finishSession();
    // Ends the session with the error (no 1.0), whether or not it counts as active.
    void failSession(std::exception_ptr error);

private:
    std::mutex mutex_;
    std::optional<ProgressStream::Continuation> continuation_;
    std::shared_ptr<ProgressStream> streamStorage_;
    bool isActive_ = false;
};

}  // namespace aurivox
