#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace aurivox {

// A stream of values from a producer to one consumer at a time, with an unbounded buffer:
// nothing yielded is dropped and the producer never waits. It ends either normally or with an
// error; the consumer sees every value yielded before the end, then the end.
//
// The producer may set a termination handler. It runs exactly once: when the stream ends
// (finish, finish(error), or the producer end dropped), or when the consumer drops its stream
// first, whichever comes first. It runs on the thread that caused the termination, outside
// the stream's lock, so it may call back into the stream. Once the consumer has dropped the
// stream, later values are discarded.
template <typename T>
class AsyncStream {
    struct Shared;

public:
    // The producer end. Move-only; dropping an unfinished one ends the stream normally.
    class Continuation {
    public:
        Continuation(Continuation&&) noexcept = default;
        Continuation& operator=(Continuation&& other) noexcept {
            if (this != &other) {
                finish();
                shared_ = std::move(other.shared_);
            }
            return *this;
        }
        ~Continuation() { finish(); }

        // Adds a value (nothing once the stream has ended or its consumer dropped it).
        void yield(T value) const {
            if (shared_) shared_->push(std::move(value));
        }
        // Ends the stream normally, or with an error; later calls do nothing.
        void finish() const {
            if (shared_) shared_->end(nullptr);
        }
        void finish(std::exception_ptr error) const {
            if (shared_) shared_->end(std::move(error));
        }
        // Sets the handler run once at termination; runs it at once when the stream has
        // already terminated.
        void setOnTermination(std::function<void()> handler) const {
            if (shared_) shared_->setOnTermination(std::move(handler));
        }

    private:
        friend class AsyncStream;
        explicit Continuation(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        std::shared_ptr<Shared> shared_;
    };

    // A new open stream and its producer end.
    static std::pair<std::shared_ptr<AsyncStream>, Continuation> make() {
        auto shared = std::make_shared<Shared>();
        std::shared_ptr<AsyncStream> stream(new AsyncStream(shared));
        return {stream, Continuation(shared)};
    }

    // Waits for the next value. No value once the stream has ended normally, or when `stop`
    // is requested while waiting; a stream that ended with an error throws it, once, after
    // the values before it (and reads as ended from then on).
    std::optional<T> next(std::stop_token stop = {}) { return shared_->next(stop); }

    // Dropping the consumer's stream terminates it (see the handler above).
    ~AsyncStream() { shared_->drop(); }

    AsyncStream(const AsyncStream&) = delete;
    AsyncStream& operator=(const AsyncStream&) = delete;

private:
    explicit AsyncStream(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    struct Shared {
        std::optional<T> next(std::stop_token stop) {
            std::unique_lock lock(mutex);
            changed.wait(lock, stop, [&] { return !values.empty() || ended; });
            if (!values.empty()) {
                T value = std::move(values.front());
                values.pop_front();
                return value;
            }
            if (error) std::rethrow_exception(std::exchange(error, nullptr));
            return std::nullopt;
        }

        void push(T value) {
            {
                std::lock_guard lock(mutex);
                if (ended || dropped) return;
                values.push_back(std::move(value));
            }
            changed.notify_all();
        }

        void end(std::exception_ptr failure) {
            std::function<void()> handler;
            {
                std::lock_guard lock(mutex);
                if (ended) return;
                ended = true;
                error = std::move(failure);
                handler = takeHandlerLocked();
            }
            changed.notify_all();
            if (handler) handler();
        }

        void drop() {
            std::function<void()> handler;
            {
                std::lock_guard lock(mutex);
                dropped = true;
                values.clear();
                handler = takeHandlerLocked();
            }
            if (handler) handler();
        }

        void setOnTermination(std::function<void()> next) {
            {
                std::lock_guard lock(mutex);
                if (terminated) {
                    // Already terminated: the handler runs at once, below.
                } else {
                    handler = std::move(next);
                    return;
                }
            }
            if (next) next();
        }

        // The handler, once: the first termination takes it, later ones find nothing.
        std::function<void()> takeHandlerLocked() {
            if (terminated) return {};
            terminated = true;
            return std::exchange(handler, nullptr);
        }

        std::mutex mutex;
        std::condition_variable_any changed;
        std::deque<T> values;
        bool ended = false;
        bool dropped = false;
        bool terminated = false;
        std::exception_ptr error;
        std::function<void()> handler;
    };

    std::shared_ptr<Shared> shared_;
};

}  // namespace aurivox
