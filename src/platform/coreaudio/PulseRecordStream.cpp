#include "platform/coreaudio/PulseRecordStream.h"

#include <pulse/pulseaudio.h>

#include "platform/coreaudio/PulseError.h"
#include "platform/coreaudio/detail/MainloopLock.h"
#include "platform/foundation/ContinuousClock.h"

namespace platform::coreaudio {

using detail::MainloopLock;

PulseRecordStream::PulseRecordStream(PulseConnection& connection, std::string streamName, Options options,
                                     Handler handler)
    : connection_(connection),
      streamName_(std::move(streamName)),
      options_(std::move(options)),
      handler_(std::move(handler)) {}

PulseRecordStream::PulseRecordStream(PulseConnection& connection, std::string streamName, Options options,
                                     BytesHandler handler)
    : connection_(connection),
      streamName_(std::move(streamName)),
      options_(std::move(options)),
      bytesHandler_(std::move(handler)) {}

PulseRecordStream::~PulseRecordStream() { disconnect(); }

void PulseRecordStream::onState(pa_stream* stream, void* raw) {
    auto* self = static_cast<PulseRecordStream*>(raw);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) self->ready_ = true;
    if (self->ready_ && !PA_STREAM_IS_GOOD(state)) {
        self->ready_ = false;
        int code = pa_context_errno(self->connection_.context());
        if (code == PA_OK) code = PA_ERR_KILLED;
        if (self->options_.onFailure) self->options_.onFailure(code);
    }
    pa_threaded_mainloop_signal(self->connection_.mainloop(), 0);
}

void PulseRecordStream::onRead(pa_stream* stream, std::size_t, void* raw) {
    auto* self = static_cast<PulseRecordStream*>(raw);
    const std::size_t frameBytes = bytesPerSample(self->options_.format) * self->options_.channels;
    const void* data = nullptr;
    std::size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0) {
        if (pa_stream_peek(stream, &data, &bytes) < 0) return;
        if (bytes == 0) return;  // nothing more queued
        // The latency of a record stream is how long ago the next frame to read was heard
        // (negative: a monitor's frame of sound still to be played).
        HeardAt heardAt;
        pa_usec_t latency = 0;
        int negative = 0;
        if (pa_stream_get_latency(stream, &latency, &negative) == 0) {
            const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::microseconds(latency));
            heardAt = foundation::ContinuousClock::now() + (negative ? since : -since);
        }
        // A hole (data missing from the source) has no samples to hand on.
        if (data && self->handler_) self->handler_(static_cast<const float*>(data), bytes / frameBytes, heardAt);
        if (data && self->bytesHandler_)
            self->bytesHandler_(static_cast<const std::byte*>(data), bytes / frameBytes, heardAt);
        pa_stream_drop(stream);
    }
}

void PulseRecordStream::create() {
    if (stream_) return;
    const MainloopLock lock(connection_.mainloop());
    createLocked();
}

void PulseRecordStream::createLocked() {
    if (stream_) return;
    pa_sample_spec spec{};
    spec.format = options_.format == PulseSampleFormat::int16 ? PA_SAMPLE_S16NE : PA_SAMPLE_FLOAT32NE;
    spec.rate = options_.rate;
    spec.channels = static_cast<std::uint8_t>(options_.channels);
    const bool handlerFits = options_.format == PulseSampleFormat::float32 || !handler_;
    if (options_.format == PulseSampleFormat::other || !handlerFits || !pa_sample_spec_valid(&spec))
        throw PulseError(PA_ERR_INVALID, "could not record: the format " + std::to_string(options_.rate) + " Hz, " +
                                             std::to_string(options_.channels) + " ch is not valid");
    stream_ = pa_stream_new(connection_.context(), streamName_.c_str(), &spec, nullptr);
    if (!stream_) {
        const int code = pa_context_errno(connection_.context());
        throw PulseError(code, "could not record: " + PulseError::text(code));
    }
    pa_stream_set_state_callback(stream_, &PulseRecordStream::onState, this);
    pa_stream_set_read_callback(stream_, &PulseRecordStream::onRead, this);
}

void PulseRecordStream::connect() {
    if (connected_) return;
    const MainloopLock lock(connection_.mainloop());
    createLocked();

    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.fragsize =
        options_.fragmentFrames * static_cast<std::uint32_t>(bytesPerSample(options_.format)) * options_.channels;
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE |
                                                PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    if (options_.startCorked) flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_START_CORKED);
    const char* device = options_.sourceName ? options_.sourceName->c_str() : nullptr;
    if (pa_stream_connect_record(stream_, device, &attributes, flags) < 0) {
        const int code = pa_context_errno(connection_.context());
        disconnectLocked();
        throw PulseError(code, "could not record: " + PulseError::text(code));
    }
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        if (state == PA_STREAM_READY) break;
        if (!PA_STREAM_IS_GOOD(state) || !PA_CONTEXT_IS_GOOD(pa_context_get_state(connection_.context()))) {
            int code = pa_context_errno(connection_.context());
            if (code == PA_OK) code = PA_ERR_UNKNOWN;
            disconnectLocked();
            throw PulseError(code, "could not record: " + PulseError::text(code));
        }
        pa_threaded_mainloop_wait(connection_.mainloop());
    }
    sourceIndex_ = pa_stream_get_device_index(stream_);
    connected_ = true;
}

void PulseRecordStream::setCorked(bool corked) {
    if (!connected_) return;
    pa_threaded_mainloop_lock(connection_.mainloop());
    struct State {
        pa_threaded_mainloop* loop;
        bool done = false;
        bool ok = false;
    } state{connection_.mainloop()};
    pa_operation* operation = pa_stream_cork(
        stream_, corked ? 1 : 0,
        [](pa_stream*, int success, void* raw) {
            auto* s = static_cast<State*>(raw);
            s->ok = success != 0;
            s->done = true;
            pa_threaded_mainloop_signal(s->loop, 0);
        },
        &state);
    int code = PA_OK;
    if (!operation) {
        code = pa_context_errno(connection_.context());
    } else {
        while (!state.done && PA_CONTEXT_IS_GOOD(pa_context_get_state(connection_.context())))
            pa_threaded_mainloop_wait(connection_.mainloop());
        if (!state.done) pa_operation_cancel(operation);
        pa_operation_unref(operation);
        if (!state.ok) code = pa_context_errno(connection_.context());
        if (!state.ok && code == PA_OK) code = PA_ERR_UNKNOWN;
    }
    pa_threaded_mainloop_unlock(connection_.mainloop());
    if (code != PA_OK) throw PulseError(code, "could not pause or resume recording: " + PulseError::text(code));
}

void PulseRecordStream::disconnect() {
    if (!stream_) return;
    pa_threaded_mainloop_lock(connection_.mainloop());
    disconnectLocked();
    pa_threaded_mainloop_unlock(connection_.mainloop());
}

void PulseRecordStream::disconnectLocked() {
    if (!stream_) return;
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
    connected_ = false;
    ready_ = false;
}

}  // namespace platform::coreaudio
