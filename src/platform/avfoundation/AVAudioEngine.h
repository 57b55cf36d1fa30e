#pragma once

#include <memory>
#include <optional>

#include "platform/avfoundation/AVAudioInputNode.h"

namespace platform::coreaudio {
class PulseConnection;
class PulseRecordStream;
}  // namespace platform::coreaudio

namespace platform::avfoundation {

// An audio engine with one input node, backed by an audio-server record stream while it
// runs. Making one touches nothing; the first question about the device connects to the
// server. start, stop and the node's set-up are called from one thread (the owner's); the
// tap runs on the connection's own thread.
class AVAudioEngine {
public:
    AVAudioEngine();
    ~AVAudioEngine();
    AVAudioEngine(const AVAudioEngine&) = delete;
    AVAudioEngine& operator=(const AVAudioEngine&) = delete;

    AVAudioInputNode& inputNode() { return *input_; }

    void prepare() {}
    // Starts recording the input node's source. Throws AVFoundationError (engineStartFailed)
    // with the audio server's reason when there is no server, no such source or the stream
    // is refused; the engine is left stopped.
    void start();
    // Stops recording; the tap gets no more buffers. Harmless when stopped.
    void stop();
    bool isRunning() const;

    // The audio-server connection, made on first use. Throws PulseError when no server answers.
    coreaudio::PulseConnection& connection();

private:
    friend class AVAudioInputNode;

    std::unique_ptr<AVAudioInputNode> input_;
    std::unique_ptr<coreaudio::PulseConnection> connection_;
    std::unique_ptr<coreaudio::PulseRecordStream> stream_;
    std::optional<AVAudioPCMBuffer> pending_;  // the buffer being filled (audio thread only while running)
    AVAudioTime pendingHeardAt_;               // when its first frame was heard (the same)
};

}  // namespace platform::avfoundation
