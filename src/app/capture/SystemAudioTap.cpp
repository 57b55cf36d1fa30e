#include "app/capture/SystemAudioTap.h"

#include <algorithm>
#include <optional>

#include "engine/support/Log.h"
#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/coreaudio/PulseError.h"

namespace mirelo {

using platform::avfoundation::AVAudioCommonFormat;
using platform::avfoundation::AVAudioFormat;
using platform::avfoundation::CMSampleBuffer;
using platform::coreaudio::PulseConnection;
using platform::coreaudio::PulseError;
using platform::coreaudio::PulseRecordStream;
using platform::coreaudio::PulseSampleFormat;

namespace {

constexpr std::uint32_t fragmentFrames = 2048;

int injected(const SystemAudioTap::FaultInjection& fault, SystemAudioTap::Step step) { return fault ? fault(step) : 0; }

// A failure the server gave no number for still reads as a failure.
int statusOf(const PulseError& error) { return error.code() != 0 ? error.code() : PulseError::unknown; }

}  // namespace

std::unique_ptr<SystemAudioTap> SystemAudioTap::start(platform::foundation::SerialQueue& queue, BufferHandler onBuffer,
                                                      const FaultInjection& fault) {
    std::unique_ptr<SystemAudioTap> tap(new SystemAudioTap(queue, std::move(onBuffer)));

    // 1. Own process: a sink's monitor carries every client's playback and cannot leave one
    // out, so the exclusion list stays empty.

    // 2. The tap: a connection and the default sink's monitor. A server without a default
    // sink "succeeds but yields nothing": status 0.
    std::string monitor;
    int status = injected(fault, Step::tap);
    if (status == 0) {
        try {
            tap->connection_ = PulseConnection::connect("Mirelo system-audio tap");
            const auto info = tap->connection_->serverInfo();
            for (const auto& sink : tap->connection_->sinks())
                if (sink.name == info.defaultSinkName && !info.defaultSinkName.empty()) monitor = sink.monitorSourceName;
        } catch (const PulseError& error) {
            status = statusOf(error);
        }
    }
    if (status != 0 || monitor.empty()) {
        Log::write("sysaudio: tap creation failed (" + std::to_string(status) + ")");
        tap->connection_.reset();
        return nullptr;
    }

    // 3. The format: the monitor's own sample spec.
    std::optional<platform::coreaudio::PulseSource> source;
    status = injected(fault, Step::format);
    if (status == 0) {
        try {
            for (const auto& candidate : tap->connection_->sources())
                if (candidate.name == monitor) source = candidate;
        } catch (const PulseError& error) {
            status = statusOf(error);
        }
    }
    std::optional<AVAudioFormat> format;
    PulseSampleFormat sampleFormat = PulseSampleFormat::float32;
    if (status == 0 && source) {
        // Sample types the level and the writer read are kept; others are read as float.
        sampleFormat = source->format == PulseSampleFormat::int16 ? PulseSampleFormat::int16 : PulseSampleFormat::float32;
        format = AVAudioFormat::make(sampleFormat == PulseSampleFormat::int16 ? AVAudioCommonFormat::pcmFormatInt16
                                                                              : AVAudioCommonFormat::pcmFormatFloat32,
                                     source->rate, source->channels, true);
    }
    if (status != 0 || !format || format->bytesPerFrame() == 0) {
        Log::write("sysaudio: tap format unreadable (" + std::to_string(status) + ")");
        tap->connection_.reset();
        return nullptr;
    }
    tap->format_ = format->streamDescription();

    // 4. The aggregate: the record stream for that format.
    PulseRecordStream::Options options;
    options.sourceName = monitor;
    options.rate = source->rate;
    options.channels = source->channels;
    options.fragmentFrames = fragmentFrames;
    options.startCorked = true;
    options.format = sampleFormat;
    SystemAudioTap* self = tap.get();
    tap->stream_ = std::make_unique<PulseRecordStream>(
        *tap->connection_, "Mirelo system audio (tap)", options,
        PulseRecordStream::BytesHandler([self](const std::byte* bytes, std::size_t frames, PulseRecordStream::HeardAt heardAt) {
            self->deliver(bytes, frames, heardAt);
        }));
    status = injected(fault, Step::aggregate);
    if (status == 0) {
        try {
            tap->stream_->create();
        } catch (const PulseError& error) {
            status = statusOf(error);
        }
    }
    if (status != 0) {
        Log::write("sysaudio: tap aggregate failed (" + std::to_string(status) + ")");
        tap->stream_.reset();
        tap->connection_.reset();
        return nullptr;
    }

    // 5. The IO procedure: connected, paused, with its read handler.
    status = injected(fault, Step::ioProc);
    if (status == 0) {
        try {
            tap->stream_->connect();
        } catch (const PulseError& error) {
            status = statusOf(error);
        }
    }
    if (status != 0) {
        Log::write("sysaudio: tap IO proc failed (" + std::to_string(status) + ")");
        tap->stream_.reset();  // the aggregate, then the tap
        tap->connection_.reset();
        return nullptr;
    }

    // 6. The start.
    status = injected(fault, Step::start);
    if (status == 0) {
        try {
            tap->stream_->setCorked(false);
        } catch (const PulseError& error) {
            status = statusOf(error);
        }
    }
    if (status != 0) {
        Log::write("sysaudio: tap start failed (" + std::to_string(status) + ")");
        tap->stream_->disconnect();  // the IO procedure, the aggregate, the tap
        tap->stream_.reset();
        tap->connection_.reset();
        return nullptr;
    }
    return tap;
}

SystemAudioTap::~SystemAudioTap() { teardown(); }

void SystemAudioTap::teardown() {
    if (stream_) {
        try {
            stream_->setCorked(true);
        } catch (const std::exception&) {
        }
        stream_->disconnect();
        stream_.reset();
    }
    const bool hadTap = connection_ != nullptr;
    connection_.reset();
    if (hadTap && !queue_.isCurrent()) queue_.drain();
}

// On the connection's thread: one sample buffer per fragment, handed to the queue.
void SystemAudioTap::deliver(const std::byte* bytes, std::size_t frames, std::optional<std::chrono::nanoseconds> heardAt) {
    auto buffer = CMSampleBuffer::captured(format_, bytes, frames, heardAt);
    if (!buffer) return;  // less than one frame: no buffer, no callback
    queue_.async([handler = onBuffer_, buffer = std::move(*buffer)] {
        if (handler) handler(buffer);
    });
}

}  // namespace mirelo
