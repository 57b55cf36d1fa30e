#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowTranscriptionUpdate.h"
#include "aurivox/shared/AsyncStream.h"

namespace aurivox {

// The listener's end of a sliding-window recognizer's updates: every update sent while this
// stream is the recognizer's listener, buffered without bound. The stream ends when the
// recognizer finishes it (cancel()); once a newer listener has taken its place, this one hears
// nothing more. Ending (reading the end)
// or dropping this object detaches it from the recognizer, but only while it is still the
// current listener. Move-only; one consumer thread at a time.
class SlidingWindowUpdateStream {
public:
    using Detach = std::function<void()>;

    SlidingWindowUpdateStream(std::shared_ptr<AsyncStream<SlidingWindowTranscriptionUpdate>> stream, Detach detach)
        : stream_(std::move(stream)), detach_(std::move(detach)) {}
    SlidingWindowUpdateStream(SlidingWindowUpdateStream&& other) noexcept
        : stream_(std::move(other.stream_)), detach_(std::exchange(other.detach_, nullptr)) {}
    SlidingWindowUpdateStream& operator=(SlidingWindowUpdateStream&& other) noexcept {
        if (this != &other) {
            end();
            stream_ = std::move(other.stream_);
            detach_ = std::exchange(other.detach_, nullptr);
        }
        return *this;
    }
    SlidingWindowUpdateStream(const SlidingWindowUpdateStream&) = delete;
    SlidingWindowUpdateStream& operator=(const SlidingWindowUpdateStream&) = delete;
    ~SlidingWindowUpdateStream() { end(); }

    // Waits for the next update; none once the stream has ended (which detaches it) or when
    // `stop` is requested while waiting.
    std::optional<SlidingWindowTranscriptionUpdate> next(std::stop_token stop = {}) {
        if (!stream_) return std::nullopt;
        auto value = stream_->next(stop);
        if (!value && !stop.stop_requested()) end();
        return value;
    }

private:
    void end() {
        if (auto detach = std::exchange(detach_, nullptr)) detach();
    }

    std::shared_ptr<AsyncStream<SlidingWindowTranscriptionUpdate>> stream_;
    Detach detach_;
};

}  // namespace aurivox
