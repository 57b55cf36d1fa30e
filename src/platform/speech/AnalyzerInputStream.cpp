/*
 * Passes inputs from writers to a reader through a queue under one mutex. Both ends share the
 * state that make() creates, which lives until the last copy of either end is gone.
 */
#include "platform/speech/AnalyzerInputStream.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform::speech {

struct AnalyzerInputStream::Continuation::State {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<AnalyzerInput> pending;
    bool finished = false;
};

void AnalyzerInputStream::Continuation::yield(AnalyzerInput input) const {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->finished) return;
        state_->pending.push_back(std::move(input));
    }
    // Notified after the lock is released, so a woken reader does not immediately block on the
    // mutex.
    state_->changed.notify_all();
}

void AnalyzerInputStream::Continuation::finish() const {
    {
        std::lock_guard lock(state_->mutex);
        state_->finished = true;
    }
    state_->changed.notify_all();
}

std::pair<AnalyzerInputStream, AnalyzerInputStream::Continuation> AnalyzerInputStream::make() {
    auto state = std::make_shared<Continuation::State>();
    return {AnalyzerInputStream(state), Continuation(state)};
}

std::optional<AnalyzerInput> AnalyzerInputStream::next(std::stop_token stop) const {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, stop, [&] { return !state_->pending.empty() || state_->finished; });
    // The queue decides, not the finish or the stop: inputs still queued are handed out before the
    // end is reported.
    if (state_->pending.empty()) return std::nullopt;
    AnalyzerInput input = std::move(state_->pending.front());
    state_->pending.pop_front();
    return input;
}

}  // namespace platform::speech
