#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/avfoundation/AVAudioTime.h"

namespace platform::coreaudio {
class PulseConnection;
}

namespace platform::avfoundation {

class AVAudioEngine;

using AVAudioNodeBus = unsigned;
// Each buffer with the moment its first frame was heard (when the server told it).
using AVAudioNodeTapBlock = std::function<void(const AVAudioPCMBuffer& buffer, const AVAudioTime& when)>;

// The engine's microphone: one audio-server source (the server's default unless a device
// is chosen), delivered on bus 0 as standard 32-bit float at the source's own rate and
// channel count. Owned by its engine.
class AVAudioInputNode {
public:
    // Chooses the source by its uid (the server's source name). Returns 0 when it exists,
    // else the audio server's error code (PA_ERR_NOENTITY for no such source, a connection
    // error when no server answers); the node then stays on what it used before.
    int setCurrentDevice(const std::string& uid);
    // The chosen source's uid; no value while the server's default is used.
    const std::optional<std::string>& currentDevice() const { return device_; }

    // What bus 0 delivers: no value when there is no such source or no server.
    std::optional<AVAudioFormat> outputFormatForBus(AVAudioNodeBus bus);

    // One tap per bus. The block receives buffers of `bufferSize` frames in the output
    // format, on the engine's audio thread, while the engine runs. Installing again
    // replaces the block. removeTapOnBus returns after a block in progress has returned.
    void installTapOnBus(AVAudioNodeBus bus, AVAudioFrameCount bufferSize, AVAudioNodeTapBlock block);
    void removeTapOnBus(AVAudioNodeBus bus);

private:
    friend class AVAudioEngine;
    explicit AVAudioInputNode(AVAudioEngine& engine) : engine_(engine) {}
    // The uid of the source that a start would record, with its format.
    std::optional<std::pair<std::string, AVAudioFormat>> resolveSource();
    // Called by the engine's audio thread for each full buffer.
    void deliver(const AVAudioPCMBuffer& buffer, const AVAudioTime& when);

    AVAudioEngine& engine_;
    std::optional<std::string> device_;
    std::mutex tapMutex_;
    AVAudioNodeTapBlock tap_;
    AVAudioFrameCount tapBufferSize_ = 4096;
};

}  // namespace platform::avfoundation
