#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/avfoundation/SCContentFilter.h"
#include "platform/avfoundation/SCStreamConfiguration.h"
#include "platform/avfoundation/SCStreamDelegate.h"
#include "platform/avfoundation/SCStreamOutput.h"
#include "platform/foundation/SerialQueue.h"

namespace platform::coreaudio {
class PulseConnection;
class PulseRecordStream;
}  // namespace platform::coreaudio

namespace platform::avfoundation {

// A screen-capture stream reduced to its audio: a record stream of the filter's display's
// monitor, in interleaved 32-bit float at the configuration's rate and channel count. Each
// fragment the server sends becomes one timed sample buffer (presentation time on the
// continuous clock, one frame lasting 1 / rate), handed to every audio output on that
// output's queue. A stream that the server ends is reported to the delegate on the first
// output's queue.
//
// Outputs, the delegate and their queues must outlive the stream or its stopCapture().
// Start and stop are called from one thread, never from an output's queue.
class SCStream {
public:
    SCStream(SCContentFilter filter, SCStreamConfiguration configuration, SCStreamDelegate* delegate);
    ~SCStream();
    SCStream(const SCStream&) = delete;
    SCStream& operator=(const SCStream&) = delete;

    const SCContentFilter& filter() const { return filter_; }
    const SCStreamConfiguration& configuration() const { return configuration_; }

    // Outputs of the screen type are accepted and never called: no video is produced.
    void addStreamOutput(SCStreamOutput& output, SCStreamOutputType type, foundation::SerialQueue& queue);
    // Connects to the audio server and starts recording; returns once the server has
    // accepted the stream. Throws coreaudio::PulseError; nothing is left running then.
    void startCapture();
    // Ends the recording and waits until the buffers already handed to the outputs' queues
    // have been delivered. Harmless when not capturing.
    void stopCapture();
    bool isCapturing() const;

private:
    struct Target {
        SCStreamOutput* output;
        SCStreamOutputType type;
        foundation::SerialQueue* queue;
    };

    void deliver(const std::byte* samples, std::size_t frames, std::optional<std::chrono::nanoseconds> heardAt);
    void reportFailure(int code);

    SCContentFilter filter_;
    SCStreamConfiguration configuration_;
    SCStreamDelegate* delegate_;
    std::vector<Target> targets_;
    std::unique_ptr<coreaudio::PulseConnection> connection_;
    std::unique_ptr<coreaudio::PulseRecordStream> record_;
};

}  // namespace platform::avfoundation
