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

// A stream of progress fractions from a producer to one consumer at a time, with an unbounded
// buffer: nothing yielded is dropped. It ends either normally or with an error; the consumer
// sees every value yielded before the end, then the end.
class ProgressStream {
public:
    // The producer end. Move-only; dropping an unfinished one ends the stream normally.
    class Continuation {
    public:
        Continuation(Continuation&&) noexcept = default;
        Continuation& operator=(Continuation&& other) noexcept;
        ~Continuation();

        // Adds a value (nothing once the stream has ended).
        void yield(double value) const;
        // Ends the stream normally, or with an error; later calls do nothing.
        void finish() const;
        void finish(std::exception_ptr error) const;

    private:
        friend class ProgressStream;
        explicit Continuation(std::shared_ptr<ProgressStream> stream) : stream_(std::move(stream)) {}
        std::shared_ptr<ProgressStream> stream_;
    };

    // A new open stream and its producer end.
    static std::pair<std::shared_ptr<ProgressStream>, Continuation> make();

    // Waits for the next value. No value once the stream has ended normally, or when `stop`
    // is requested while waiting; a stream that ended with an error throws it, once, after
    // the values before it (and reads as ended from then on).
    std::optional<double> next(std::stop_token stop = {});

    ProgressStream(const ProgressStream&) = delete;
    ProgressStream& operator=(const ProgressStream&) = delete;

private:
    ProgressStream() = default;
    void push(double value);
    void end(std::exception_ptr error);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<double> values_;
    bool ended_ = false;
    std::exception_ptr error_;
};

}  // namespace aurivox
