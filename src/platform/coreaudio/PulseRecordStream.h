#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/coreaudio/PulseConnection.h"
#include "platform/coreaudio/PulseSampleFormat.h"

struct pa_stream;

namespace platform::coreaudio {

// A record stream of one source: interleaved samples (32-bit float unless asked otherwise) at
// the rate and channel count asked for, delivered in fragments of about `fragmentFrames`
// frames. Each fragment comes with the moment its first frame was heard at the source, on the
// continuous clock (platform::foundation::ContinuousClock), as the server's timing tells it
// (a monitor's may lie ahead of its arrival); none while the server has given no timing yet.
//
// The handlers run on the connection's thread for every fragment the server sends; it must
// not call the connection's blocking queries. disconnect() (and the destructor) returns only
// after a handler in progress has returned, and no handler runs afterwards. One object is
// driven from one thread; the connection must outlive it.
class PulseRecordStream {
public:
    struct Options {
        std::optional<std::string> sourceName;  // absent: the server's default source
        std::uint32_t rate = 48000;
        std::uint32_t channels = 1;
        std::uint32_t fragmentFrames = 4096;
        bool startCorked = false;  // connected but paused until setCorked(false)
        PulseSampleFormat format = PulseSampleFormat::float32;  // `other` is refused
        // Called once, with PulseAudio's error number, when a connected stream is ended by
        // the server (its source went away, the server failed).
        std::function<void(int code)> onFailure;
    };
    using HeardAt = std::optional<std::chrono::nanoseconds>;
    using Handler = std::function<void(const float* interleaved, std::size_t frames, HeardAt heardAt)>;
    // The samples of a fragment as bytes, in the stream's format.
    using BytesHandler = std::function<void(const std::byte* interleaved, std::size_t frames, HeardAt heardAt)>;

    // `handler` takes float samples and needs the float32 format.
    PulseRecordStream(PulseConnection& connection, std::string streamName, Options options, Handler handler);
    PulseRecordStream(PulseConnection& connection, std::string streamName, Options options, BytesHandler handler);
    ~PulseRecordStream();
    PulseRecordStream(const PulseRecordStream&) = delete;
    PulseRecordStream& operator=(const PulseRecordStream&) = delete;

    // Makes the stream object for the format asked for, not yet connected. Throws PulseError
    // (PA_ERR_INVALID for a format that is not valid). connect() makes it when needed.
    void create();
    // Connects and waits until the server has accepted the stream. Throws PulseError (code
    // PA_ERR_NOENTITY for a source that does not exist, PA_ERR_INVALID for a format it cannot
    // take, …); nothing is left connected then.
    void connect();
    // Pauses or resumes the stream; throws PulseError when the server refuses.
    void setCorked(bool corked);
    // Ends the stream and releases the object create() made. Harmless when there is none.
    void disconnect();

    bool isConnected() const { return connected_; }
    // The source the server connected the stream to (valid once connected).
    std::uint32_t sourceIndex() const { return sourceIndex_; }

private:
    static void onState(pa_stream* stream, void* self);
    static void onRead(pa_stream* stream, std::size_t bytes, void* self);
    void createLocked();
    void disconnectLocked();

    PulseConnection& connection_;
    std::string streamName_;
    Options options_;
    Handler handler_;
    BytesHandler bytesHandler_;
    pa_stream* stream_ = nullptr;
    bool connected_ = false;
    bool ready_ = false;  // reached the ready state once; a later failure is reported
    std::uint32_t sourceIndex_ = 0;
};

}  // namespace platform::coreaudio
