/*
 * Records the monitor of the filter's display through a PulseAudio record stream and fans the
 * fragments out to the outputs' queues. Once startCapture() has built the connection and the
 * stream, deliver() and reportFailure() run on the connection's thread and only post tasks, so
 * output and delegate code runs on the queues. record_ marks a started stream, and stopCapture()
 * takes everything down before it waits for the queues.
 */
#include "platform/avfoundation/SCStream.h"

#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/coreaudio/PulseConnection.h"
#include "platform/coreaudio/PulseError.h"
#include "platform/coreaudio/PulseRecordStream.h"

namespace platform::avfoundation {

namespace {

// At 48000 Hz this is about 43 ms of audio per fragment.
constexpr std::uint32_t fragmentFrames = 2048;

}  // namespace

SCStream::SCStream(SCContentFilter filter, SCStreamConfiguration configuration, SCStreamDelegate* delegate)
    : filter_(std::move(filter)), configuration_(configuration), delegate_(delegate) {}

SCStream::~SCStream() { stopCapture(); }

void SCStream::addStreamOutput(SCStreamOutput& output, SCStreamOutputType type, foundation::SerialQueue& queue) {
    targets_.push_back(Target{&output, type, &queue});
}

bool SCStream::isCapturing() const { return record_ && record_->isConnected(); }

void SCStream::startCapture() {
    // record_ stays set after the server ends a stream, so stopCapture() has to run before a new
    // start does anything.
    if (record_) return;
    if (!configuration_.capturesAudio) return;  // nothing asked for that can be produced
    auto connection = coreaudio::PulseConnection::connect("Mirelo screen capture");
    coreaudio::PulseRecordStream::Options options;
    options.sourceName = filter_.display().monitorSourceName;
    options.rate = static_cast<std::uint32_t>(configuration_.sampleRate);
    options.channels = static_cast<std::uint32_t>(configuration_.channelCount);
    options.fragmentFrames = fragmentFrames;
    options.format = coreaudio::PulseSampleFormat::float32;
    options.onFailure = [this](int code) { reportFailure(code); };
    auto record = std::make_unique<coreaudio::PulseRecordStream>(
        *connection, "Mirelo system audio", options,
        coreaudio::PulseRecordStream::BytesHandler(
            [this](const std::byte* samples, std::size_t frames, coreaudio::PulseRecordStream::HeardAt heardAt) {
                deliver(samples, frames, heardAt);
            }));
    record->connect();
    // The members are set only once connect() has succeeded; if it throws, the locals are
    // destroyed, the record stream before its connection, and the object is still in its stopped
    // state.
    connection_ = std::move(connection);
    record_ = std::move(record);
}

void SCStream::stopCapture() {
    if (!record_) return;
    // The stream goes first because it was made on the connection, and both go before the draining
    // so that no new buffer is queued behind the wait.
    record_->disconnect();
    record_.reset();
    connection_.reset();
    // A queue is not drained from its own task, which would be waiting for itself.
    for (const auto& target : targets_)
        if (!target.queue->isCurrent()) target.queue->drain();
}

// On the connection's thread.
void SCStream::deliver(const std::byte* samples, std::size_t frames, std::optional<std::chrono::nanoseconds> heardAt) {
    const auto format = AVAudioFormat::make(AVAudioCommonFormat::pcmFormatFloat32, configuration_.sampleRate,
                                            static_cast<AVAudioChannelCount>(configuration_.channelCount), true);
    if (!format) return;
    const auto buffer = CMSampleBuffer::captured(format->streamDescription(), samples, frames, heardAt);
    if (!buffer) return;
    for (const auto& target : targets_) {
        if (target.type != SCStreamOutputType::audio) continue;
        // The task runs after this call has returned, so it holds its own CMSampleBuffer object.
        target.queue->async(
            [this, output = target.output, buffer = *buffer] { output->stream(*this, buffer, SCStreamOutputType::audio); });
    }
}

// On the connection's thread, with its loop locked: only hands the report on.
void SCStream::reportFailure(int code) {
    if (!delegate_ || targets_.empty()) return;
    const coreaudio::PulseError error(code, "the system audio stream ended: " + coreaudio::PulseError::text(code));
    targets_.front().queue->async([this, error] { delegate_->streamDidStopWithError(*this, error); });
}

}  // namespace platform::avfoundation
