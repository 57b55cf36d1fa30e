#include "platform/avfoundation/AVAudioPlayer.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/avfoundation/AVAudioFile.h"
#include "platform/avfoundation/AVFoundationError.h"
#include "platform/coreaudio/PulseConnection.h"
#include "platform/coreaudio/PulseError.h"

namespace platform::avfoundation {

namespace {

// Frames decoded per read, and how much audio the server keeps queued ahead of the listener:
// short, so a seek or the end of a file is heard at once, long enough not to run dry.
constexpr AVAudioFrameCount chunkFrames = 4096;
constexpr double queuedSeconds = 0.25;

void signalLoop(pa_stream*, int, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }

}  // namespace

// The file and the position belong to the main thread until a stream exists; from then on
// everything below `delegate` is shared with the connection's thread (the stream's write,
// drain and state callbacks) and read and written only with the main loop locked.
struct AVAudioPlayer::State {
    AVAudioPlayer* owner = nullptr;
    foundation::Url url;
    std::optional<AVAudioFile> file;
    std::optional<AVAudioPCMBuffer> chunk;
    double rate = 0;
    unsigned channels = 0;
    AVAudioFramePosition length = 0;

    AVAudioPlayerDelegate* delegate = nullptr;
    std::unique_ptr<coreaudio::PulseConnection> connection;
    pa_stream* stream = nullptr;
    pa_operation* drain = nullptr;
    bool broken = false;   // the server ended the stream; a new one is made on the next play()
    bool playing = false;
    bool fed = false;      // the stream holds the audio from startFrame on (stale once false)
    bool fedAll = false;   // the file's end (or a decoding failure) has been queued
    bool decodeFailed = false;
    double position = 0;   // seconds, while not playing
    AVAudioFramePosition startFrame = 0;  // the first frame queued since the last flush
    AVAudioFramePosition nextFrame = 0;   // the next frame to queue

    // Holds the main loop's lock for a scope while a connection exists (without one nothing
    // else runs).
    class Guard {
    public:
        explicit Guard(const State& state) : loop_(state.connection ? state.connection->mainloop() : nullptr) {
            if (loop_) pa_threaded_mainloop_lock(loop_);
        }
        ~Guard() {
            if (loop_) pa_threaded_mainloop_unlock(loop_);
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        pa_threaded_mainloop* loop_;
    };

    pa_threaded_mainloop* loop() const { return connection->mainloop(); }
    bool contextGood() const { return PA_CONTEXT_IS_GOOD(pa_context_get_state(connection->context())); }
    std::size_t frameBytes() const { return channels * sizeof(float); }

    // Waits for an operation the main thread started; false when it could not run.
    bool waitLocked(pa_operation* operation) {
        if (!operation) return false;
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && contextGood()) pa_threaded_mainloop_wait(loop());
        const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
        if (!done) pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return done;
    }

    bool corkLocked(bool corked) { return waitLocked(pa_stream_cork(stream, corked ? 1 : 0, &signalLoop, loop())); }

    void cancelDrainLocked() {
        if (!drain) return;
        pa_operation_cancel(drain);
        pa_operation_unref(drain);
        drain = nullptr;
    }

    // The frame being heard now: what was queued less what the server still holds before the
    // listener (its latency), never before startFrame or beyond what was queued. Counted from
    // our own queue, not the stream's clock, which runs on while the stream waits corked.
    AVAudioFramePosition heardFrameLocked() const {
        if (!stream || !fed) return static_cast<AVAudioFramePosition>(std::llround(position * rate));
        pa_usec_t latency = 0;
        int negative = 0;
        if (pa_stream_get_latency(stream, &latency, &negative) < 0) return startFrame;
        if (negative) latency = 0;
        const auto queued = static_cast<AVAudioFramePosition>(std::llround(static_cast<double>(latency) * rate / 1e6));
        return std::clamp<AVAudioFramePosition>(nextFrame - queued, startFrame, std::min(nextFrame, length));
    }

    double currentLocked() const { return playing ? static_cast<double>(heardFrameLocked()) / rate : position; }

    // Drops what the stream holds and queues the file from `frame` on.
    void restartLocked(AVAudioFramePosition frame) {
        cancelDrainLocked();
        waitLocked(pa_stream_flush(stream, &signalLoop, loop()));
        file->setFramePosition(frame);
        startFrame = nextFrame = frame;
        fedAll = decodeFailed = false;
        waitLocked(pa_stream_update_timing_info(stream, &signalLoop, loop()));
        fed = true;
        feedLocked();
        // Starts at once with what is queued, even short of the prebuffer (a file's last moments).
        waitLocked(pa_stream_trigger(stream, &signalLoop, loop()));
    }

    // Queues as much as the server takes; at the file's end waits for the queue to play out.
    void feedLocked() {
        if (!stream || !fed || fedAll) return;
        std::size_t writable = pa_stream_writable_size(stream);
        if (writable == static_cast<std::size_t>(-1)) return;
        while (nextFrame < length && writable >= frameBytes()) {
            const auto frames = static_cast<AVAudioFrameCount>(
                std::min<AVAudioFramePosition>({chunkFrames, static_cast<AVAudioFramePosition>(writable / frameBytes()),
                                                length - nextFrame}));
            try {
                file->read(*chunk, frames);
            } catch (const AVFoundationError&) {
                decodeFailed = true;
                break;
            }
            const AVAudioFrameCount got = chunk->frameLength();
            if (got == 0) break;
            if (pa_stream_write(stream, chunk->floatChannelData()[0], got * frameBytes(), nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            nextFrame += got;
            writable -= got * frameBytes();
        }
        // A read that stops short of the length (a damaged file) ends the file there.
        if (nextFrame >= length || decodeFailed || writable >= frameBytes()) {
            fedAll = true;
            drain = pa_stream_drain(stream, &State::onDrained, this);
        }
    }

    // Played to the end (or the server gave up): rewound, stopped, and the delegate told.
    void finishLocked(bool successfully) {
        playing = false;
        fed = false;
        position = 0;
        if (stream && !broken) {
            if (pa_operation* operation = pa_stream_cork(stream, 1, nullptr, nullptr)) pa_operation_unref(operation);
        }
        if (delegate) delegate->audioPlayerDidFinishPlaying(*owner, successfully);
    }

    static void onWrite(pa_stream*, std::size_t, void* raw) { static_cast<State*>(raw)->feedLocked(); }

    static void onDrained(pa_stream*, int success, void* raw) {
        auto* self = static_cast<State*>(raw);
        if (self->drain) {
            pa_operation_unref(self->drain);
            self->drain = nullptr;
        }
        if (success && self->playing) self->finishLocked(!self->decodeFailed);
    }

    static void onState(pa_stream* stream, void* raw) {
        auto* self = static_cast<State*>(raw);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
            self->broken = true;
            if (self->playing) self->finishLocked(false);
        }
        pa_threaded_mainloop_signal(self->loop(), 0);
    }

    void dropStreamLocked() {
        cancelDrainLocked();
        if (stream) {
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa_stream_set_write_callback(stream, nullptr, nullptr);
            if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) pa_stream_disconnect(stream);
            pa_stream_unref(stream);
            stream = nullptr;
        }
        playing = fed = broken = false;
    }

    void dropConnection() {
        if (!connection) return;
        {
            const Guard guard(*this);
            dropStreamLocked();
        }
        connection.reset();
    }

    // A corked stream on the default output, in the file's own rate and channel count.
    bool connectStream() {
        if (stream && !broken && contextGood()) return true;
        dropConnection();
        if (channels == 0 || channels > PA_CHANNELS_MAX || rate < 1 || rate > PA_RATE_MAX) return false;
        try {
            connection = coreaudio::PulseConnection::connect("Mirelo");
        } catch (const coreaudio::PulseError&) {
            return false;
        }
        const Guard guard(*this);
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_FLOAT32NE;
        spec.rate = static_cast<std::uint32_t>(std::lround(rate));
        spec.channels = static_cast<std::uint8_t>(channels);
        stream = pa_stream_new(connection->context(), url.lastPathComponent().c_str(), &spec, nullptr);
        if (!stream) return false;
        pa_stream_set_state_callback(stream, &State::onState, this);
        pa_stream_set_write_callback(stream, &State::onWrite, this);
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.tlength = static_cast<std::uint32_t>(std::lround(queuedSeconds * rate)) * static_cast<std::uint32_t>(frameBytes());
        attributes.prebuf = static_cast<std::uint32_t>(-1);
        attributes.minreq = static_cast<std::uint32_t>(-1);
        attributes.fragsize = static_cast<std::uint32_t>(-1);
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING |
                                                          PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
        bool ready = pa_stream_connect_playback(stream, nullptr, &attributes, flags, nullptr, nullptr) >= 0;
        while (ready) {
            const pa_stream_state_t state = pa_stream_get_state(stream);
            if (state == PA_STREAM_READY) break;
            if (!PA_STREAM_IS_GOOD(state) || !contextGood()) ready = false;
            else pa_threaded_mainloop_wait(loop());
        }
        if (!ready) dropStreamLocked();
        return ready;
    }
};

AVAudioPlayer::AVAudioPlayer(const foundation::Url& contentsOf) : state_(std::make_unique<State>()) {
    state_->owner = this;
    state_->url = contentsOf;
    state_->file = AVAudioFile::forReading(contentsOf, AVAudioCommonFormat::pcmFormatFloat32, true);
    const AVAudioFormat& format = state_->file->processingFormat();
    state_->rate = format.sampleRate();
    state_->channels = format.channelCount();
    state_->length = state_->file->length();
    state_->chunk = AVAudioPCMBuffer::make(format, chunkFrames);
    if (!state_->chunk || state_->rate <= 0)
        throw AVFoundationError(AVFoundationError::Code::fileFormatNotRecognized,
                                "The file \"" + contentsOf.lastPathComponent() + "\" holds no playable audio");
}

AVAudioPlayer::~AVAudioPlayer() { state_->dropConnection(); }

void AVAudioPlayer::setDelegate(AVAudioPlayerDelegate* delegate) {
    const State::Guard guard(*state_);
    state_->delegate = delegate;
}

AVAudioPlayerDelegate* AVAudioPlayer::delegate() const {
    const State::Guard guard(*state_);
    return state_->delegate;
}

bool AVAudioPlayer::prepareToPlay() { return state_->connectStream(); }

bool AVAudioPlayer::play() {
    State& s = *state_;
    if (!s.connectStream()) return false;
    const State::Guard guard(s);
    if (s.playing) return true;
    s.playing = true;
    if (!s.fed) s.restartLocked(static_cast<AVAudioFramePosition>(std::llround(s.position * s.rate)));
    if (!s.corkLocked(false)) {
        s.playing = false;
        return false;
    }
    return true;
}

void AVAudioPlayer::pause() {
    State& s = *state_;
    const State::Guard guard(s);
    if (!s.playing) return;
    s.position = static_cast<double>(s.heardFrameLocked()) / s.rate;
    s.playing = false;
    // What is queued stays: resuming carries on from the very frame where it stopped.
    s.corkLocked(true);
}

void AVAudioPlayer::stop() {
    State& s = *state_;
    const State::Guard guard(s);
    if (!s.playing) return;
    s.position = static_cast<double>(s.heardFrameLocked()) / s.rate;
    s.playing = false;
    s.fed = false;
    s.corkLocked(true);
}

bool AVAudioPlayer::isPlaying() const {
    const State::Guard guard(*state_);
    return state_->playing;
}

double AVAudioPlayer::duration() const { return static_cast<double>(state_->length) / state_->rate; }

double AVAudioPlayer::currentTime() const {
    const State::Guard guard(*state_);
    return state_->currentLocked();
}

void AVAudioPlayer::setCurrentTime(double seconds) {
    State& s = *state_;
    if (std::isnan(seconds)) seconds = 0;
    seconds = std::clamp(seconds, 0.0, duration());
    const State::Guard guard(s);
    s.position = seconds;
    if (s.playing)
        s.restartLocked(static_cast<AVAudioFramePosition>(std::llround(seconds * s.rate)));
    else
        s.fed = false;
}

const foundation::Url& AVAudioPlayer::url() const { return state_->url; }

}  // namespace platform::avfoundation
