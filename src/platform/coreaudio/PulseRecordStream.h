#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/coreaudio/PulseConnection.h"

struct pa_stream;

namespace platform::coreaudio {

// A record stream of one source: interleaved 32-bit float samples at the rate and channel
// count asked for, delivered in fragments of about `fragmentFrames` frames.
//
// The handler runs on the connection's thread for every fragment the server sends; it must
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
    };
    using Handler = std::function<void(const float* interleaved, std::size_t frames)>;

    PulseRecordStream(PulseConnection& connection, std::string streamName, Options options, Handler handler);
    ~PulseRecordStream();
    PulseRecordStream(const PulseRecordStream&) = delete;
    PulseRecordStream& operator=(const PulseRecordStream&) = delete;

    // Connects and waits until the server has accepted the stream. Throws PulseError (code
    // PA_ERR_NOENTITY for a source that does not exist, PA_ERR_INVALID for a format it cannot
    // take, …); nothing is left connected then.
    void connect();
    // Pauses or resumes the stream; throws PulseError when the server refuses.
    void setCorked(bool corked);
    // Ends the stream. Harmless when it is not connected.
    void disconnect();

    bool isConnected() const { return stream_ != nullptr; }
    // The source the server connected the stream to (valid once connected).
    std::uint32_t sourceIndex() const { return sourceIndex_; }

private:
    static void onState(pa_stream* stream, void* self);
    static void onRead(pa_stream* stream, std::size_t bytes, void* self);
    void disconnectLocked();

    PulseConnection& connection_;
    std::string streamName_;
    Options options_;
    Handler handler_;
    pa_stream* stream_ = nullptr;
    std::uint32_t sourceIndex_ = 0;
};

}  // namespace platform::coreaudio
