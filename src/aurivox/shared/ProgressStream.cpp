/*
 * Passes values from a continuation to a consumer through a mutex-guarded queue. The first end
 * closes the queue to new values, and next drains what is buffered before it reports that end.
 */
#include "aurivox/shared/ProgressStream.h"

namespace aurivox {

std::pair<std::shared_ptr<ProgressStream>, ProgressStream::Continuation> ProgressStream::make() {
    std::shared_ptr<ProgressStream> stream(new ProgressStream());
    return {stream, Continuation(stream)};
}

ProgressStream::Continuation& ProgressStream::Continuation::operator=(Continuation&& other) noexcept {
    if (this != &other) {
        // Ends the stream being let go, whose consumer could otherwise wait forever.
        finish();
        stream_ = std::move(other.stream_);
    }
    return *this;
}

ProgressStream::Continuation::~Continuation() { finish(); }

void ProgressStream::Continuation::yield(double value) const {
    if (stream_) stream_->push(value);
}

void ProgressStream::Continuation::finish() const {
    if (stream_) stream_->end(nullptr);
}

void ProgressStream::Continuation::finish(std::exception_ptr error) const {
    if (stream_) stream_->end(std::move(error));
}

void ProgressStream::push(double value) {
    {
        std::lock_guard lock(mutex_);
        if (ended_) return;
        values_.push_back(value);
    }
    changed_.notify_all();
}

void ProgressStream::end(std::exception_ptr error) {
    {
        std::lock_guard lock(mutex_);
        // The first end wins, so the destructor's finish cannot override an earlier error.
        if (ended_) return;
        ended_ = true;
        error_ = std::move(error);
    }
    changed_.notify_all();
}

std::optional<double> ProgressStream::next(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, stop, [&] { return !values_.empty() || ended_; });
    if (!values_.empty()) {
        const double value = values_.front();
        values_.pop_front();
        return value;
    }
    // The error is thrown once; later calls return none.
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    // A stop request with nothing buffered also lands here, so the result alone does not tell it
    // from a normal end.
    return std::nullopt;
}

}  // namespace aurivox
