/*
 * Records from the audio server and cuts the interleaved fragments it sends into full,
 * deinterleaved buffers for the input node's tap. start() sizes one buffer from the node's source
 * and tap size, then opens the stream whose handler fills it, delivers it and fills it again. That
 * buffer and its time are set up before the stream exists; from then on the handler works on them
 * on the connection's thread.
 */
#include "platform/avfoundation/AVAudioEngine.h"

#include "platform/avfoundation/AVFoundationError.h"
#include "platform/coreaudio/PulseConnection.h"
#include "platform/coreaudio/PulseError.h"
#include "platform/coreaudio/PulseRecordStream.h"

namespace platform::avfoundation {

using coreaudio::PulseConnection;
using coreaudio::PulseError;
using coreaudio::PulseRecordStream;

AVAudioEngine::AVAudioEngine() : input_(new AVAudioInputNode(*this)) {}

// Members are destroyed in reverse order of declaration, so pending_ would go before stream_.
// Stopping first ends the stream while the buffer its handler writes into still exists.
AVAudioEngine::~AVAudioEngine() { stop(); }

PulseConnection& AVAudioEngine::connection() {
    // connection_ is set only when connect returns, so after a throw the next call tries again.
    if (!connection_) connection_ = PulseConnection::connect("Mirelo");
    return *connection_;
}

bool AVAudioEngine::isRunning() const { return stream_ && stream_->isConnected(); }

void AVAudioEngine::start() {
    if (isRunning()) return;
    try {
        auto source = input_->resolveSource();
        if (!source) throw AVFoundationError(AVFoundationError::Code::engineStartFailed, "no audio input is available");
        const AVAudioFormat format = source->second;
        AVAudioFrameCount frames = 0;
        {
            std::lock_guard lock(input_->tapMutex_);
            frames = input_->tapBufferSize_;
        }
        pending_ = AVAudioPCMBuffer::make(format, frames);
        if (!pending_) throw AVFoundationError(AVFoundationError::Code::engineStartFailed, "no memory for audio buffers");
        // The frame length doubles as the handler's write position, so it has to start at 0.
        pending_->setFrameLength(0);
        pendingHeardAt_ = AVAudioTime();

        PulseRecordStream::Options options;
        options.sourceName = source->first;
        options.rate = static_cast<std::uint32_t>(format.sampleRate());
        options.channels = format.channelCount();
        options.fragmentFrames = frames;
        const unsigned channels = format.channelCount();
        // Runs on the connection's thread: deinterleave into the buffer being filled and
        // hand every full one to the tap.
        const double rate = format.sampleRate();
        auto handler = [this, channels, rate](const float* interleaved, std::size_t count,
                                              PulseRecordStream::HeardAt heardAt) {
            AVAudioPCMBuffer& buffer = *pending_;
            float* const* out = buffer.floatChannelData();
            std::size_t done = 0;
            // One fragment may finish a buffer and begin the next. With a capacity of 4096, 4000
            // frames held and 500 arriving at 48000 Hz, the first pass takes 96 and delivers; the
            // second takes 404 from frame 96, and that buffer's time is the fragment's plus 96 /
            // 48000 s = 2 ms.
            while (done < count) {
                const AVAudioFrameCount at = buffer.frameLength();
                // A buffer begins with this fragment's frame `done`, heard that much later.
                if (at == 0)
                    pendingHeardAt_ =
                        heardAt ? AVAudioTime(*heardAt + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                             std::chrono::duration<double>(double(done) / rate)))
                                : AVAudioTime();
                const std::size_t room = buffer.frameCapacity() - at;
                const std::size_t take = std::min(room, count - done);
                for (std::size_t f = 0; f < take; ++f)
                    for (unsigned c = 0; c < channels; ++c) out[c][at + f] = interleaved[(done + f) * channels + c];
                buffer.setFrameLength(static_cast<AVAudioFrameCount>(at + take));
                done += take;
                if (buffer.frameLength() == buffer.frameCapacity()) {
                    input_->deliver(buffer, pendingHeardAt_);
                    buffer.setFrameLength(0);
                }
            }
        };
        stream_ = std::make_unique<PulseRecordStream>(connection(), "Mirelo microphone", options, handler);
        stream_->connect();
    } catch (const PulseError& error) {
        // Dropping the stream makes isRunning() false again; the connection is kept for the next
        // start.
        stream_.reset();
        throw AVFoundationError(AVFoundationError::Code::engineStartFailed, error.what());
    } catch (...) {
        stream_.reset();
        throw;
    }
}

void AVAudioEngine::stop() {
    if (stream_) stream_->disconnect();
    stream_.reset();
}

}  // namespace platform::avfoundation
