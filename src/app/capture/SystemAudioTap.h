#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <functional>
#include <memory>

#include "platform/avfoundation/CMSampleBuffer.h"
#include "platform/coreaudio/PulseConnection.h"
#include "platform/coreaudio/PulseRecordStream.h"
#include "platform/foundation/SerialQueue.h"

namespace mirelo {

// The system-audio "process tap": what every program plays to the default sink, read from
// that sink's monitor in the monitor's own format (its sample type when that is 16-bit
// integer or 32-bit float, else float; its rate and channel count). Each fragment becomes one
// timed sample buffer handed to the callback on the capturer's queue.
//
// The audio server mixes this program's own playback into the monitor too, and a monitor
// cannot leave one client out, so nothing is excluded.
//
// Starting takes these steps, each logged with PulseAudio's error number when it fails and
// each failure undoing the earlier steps in reverse order: the tap (a connection to the
// server and the default sink's monitor), its format (the monitor's sample spec), the
// "aggregate" (the record stream made for that format), the IO procedure (the stream
// connected, paused, with its read handler) and the start (the stream resumed).
class SystemAudioTap {
public:
    enum class Step { tap, format, aggregate, ioProc, start };
    // For tests: answers a non-zero status to make that step fail with it.
    using FaultInjection = std::function<int(Step)>;
    using BufferHandler = std::function<void(const platform::avfoundation::CMSampleBuffer&)>;

    // The running tap, or none after logging why it failed and undoing what it had made.
    // Runs on the caller's thread; `queue` must outlive the tap.
    static std::unique_ptr<SystemAudioTap> start(platform::foundation::SerialQueue& queue, BufferHandler onBuffer,
                                                 const FaultInjection& fault = {});
    // Tears down whatever is still there.
    ~SystemAudioTap();
    SystemAudioTap(const SystemAudioTap&) = delete;
    SystemAudioTap& operator=(const SystemAudioTap&) = delete;

    // Stops the IO, destroys the IO procedure, the aggregate and the tap, in that order,
    // ignoring every failure, then waits until buffers already queued have been delivered.
    void teardown();

    // The format buffers are delivered in (valid once started).
    const platform::avfoundation::AudioStreamBasicDescription& format() const { return format_; }

private:
    SystemAudioTap(platform::foundation::SerialQueue& queue, BufferHandler onBuffer)
        : queue_(queue), onBuffer_(std::move(onBuffer)) {}
    void deliver(const std::byte* bytes, std::size_t frames, std::optional<std::chrono::nanoseconds> heardAt);

    platform::foundation::SerialQueue& queue_;
    BufferHandler onBuffer_;
    platform::avfoundation::AudioStreamBasicDescription format_;
    std::unique_ptr<platform::coreaudio::PulseConnection> connection_;  // the tap
    std::unique_ptr<platform::coreaudio::PulseRecordStream> stream_;    // the aggregate and its IO
};

}  // namespace mirelo
