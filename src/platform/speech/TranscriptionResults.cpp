/*
 * Implements a blocking queue between the analyzer's thread and a reader. Copies share one State
 * through a shared_ptr, so const methods can still change it, and its mutex guards the queue, the
 * end flag and the error. Producers change the state under the lock and notify after releasing it,
 * so a woken reader need not wait for them.
 */
#include "platform/speech/TranscriptionResults.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/foundation/CancellationError.h"

namespace platform::speech {

struct TranscriptionResults::State {
    std::mutex mutex;
    // The _any variant is needed because only it can wait on a stop_token.
    std::condition_variable_any changed;
    std::deque<TranscriptionResult> pending;
    bool ended = false;
    std::exception_ptr error;
};

TranscriptionResults::TranscriptionResults() : state_(std::make_shared<State>()) {}

std::optional<TranscriptionResult> TranscriptionResults::next(std::stop_token stop) const {
    std::unique_lock lock(state_->mutex);
    // Yields the predicate's value even when stop has fired, so a result already queued, or an end
    // already reached, takes precedence over cancellation.
    const bool ready = state_->changed.wait(lock, stop, [&] { return !state_->pending.empty() || state_->ended; });
    if (!ready) throw foundation::CancellationError();
    if (!state_->pending.empty()) {
        TranscriptionResult result = std::move(state_->pending.front());
        state_->pending.pop_front();
        return result;
    }
    // Reached only once the queue is drained. The error stays stored, so further calls throw it
    // again.
    if (state_->error) std::rethrow_exception(state_->error);
    return std::nullopt;
}

void TranscriptionResults::deliver(TranscriptionResult result) const {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->ended) return;
        state_->pending.push_back(std::move(result));
    }
    state_->changed.notify_all();
}

void TranscriptionResults::end() const {
    {
        std::lock_guard lock(state_->mutex);
        state_->ended = true;
    }
    state_->changed.notify_all();
}

void TranscriptionResults::fail(std::exception_ptr error) const {
    {
        std::lock_guard lock(state_->mutex);
        // The first ending stands: a failure after end() is dropped, and end() after a failure
        // leaves the error in place.
        if (state_->ended) return;
        state_->ended = true;
        state_->error = std::move(error);
    }
    state_->changed.notify_all();
}

bool TranscriptionResults::hasEnded() const {
    std::lock_guard lock(state_->mutex);
    return state_->ended;
}

}  // namespace platform::speech
