#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace aurivox {

// A stream of values from a producer to one consumer at a time, with an unbounded buffer:
// nothing yielded is dropped and the producer never waits. It ends either normally or with an
// error; the consumer sees every value yielded before the end, then the end.
template <typename T>
class AsyncStream {
public:
    // The producer end. Move-only; dropping an unfinished one ends the stream normally.
    class Continuation {
    public:
        Continuation(Continuation&&) noexcept = default;
        Continuation& operator=(Continuation&& other) noexcept {
            if (this != &other) {
                finish();
                stream_ = std::move(other.stream_);
            }
            return *this;
        }
        ~Continuation() { finish(); }

        // Adds a value (nothing once the stream has ended).
        void yield(T value) const {
            if (stream_) stream_->push(std::move(value));
        }
        // Ends the stream normally, or with an error; later calls do nothing.
        void finish() const {
            if (stream_) stream_->end(nullptr);
        }
        void finish(std::exception_ptr error) const {
            if (stream_) stream_->end(std::move(error));
        }

    private:
        friend class AsyncStream;
        explicit Continuation(std::shared_ptr<AsyncStream> stream) : stream_(std::move(stream)) {}
        std::shared_ptr<AsyncStream> stream_;
    };

    // A new open stream and its producer end.
    static std::pair<std::shared_ptr<AsyncStream>, Continuation> make() {
        std::shared_ptr<AsyncStream> stream(new AsyncStream());
        return {stream, Continuation(stream)};
    }

    // Waits for the next value. No value once the stream has ended normally, or when `stop`
    // is requested while waiting; a stream that ended with an error throws it, once, after
    // the values before it (and reads as ended from then on).
    std::optional<T> next(std::stop_token stop = {}) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, stop, [&] { return !values_.empty() || ended_; });
        if (!values_.empty()) {
            T value = std::move(values_.front());
            values_.pop_front();
            return value;
        }
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
        return std::nullopt;
    }

    AsyncStream(const AsyncStream&) = delete;
    AsyncStream& operator=(const AsyncStream&) = delete;

private:
    AsyncStream() = default;

    void push(T value) {
        {
            std::lock_guard lock(mutex_);
            if (ended_) return;
            values_.push_back(std::move(value));
        }
        changed_.notify_all();
    }

    void end(std::exception_ptr error) {
        {
            std::lock_guard lock(mutex_);
            if (ended_) return;
            ended_ = true;
            error_ = std::move(error);
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<T> values_;
    bool ended_ = false;
    std::exception_ptr error_;
};

}  // namespace aurivox
