#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "app/capture/SystemAudioTap.h"
#include "app/capture/detail/HandlerSlot.h"
#include "core/audio/TrackStart.h"
#include "platform/avfoundation/AVAssetWriter.h"
#include "platform/avfoundation/AVAssetWriterInput.h"
#include "platform/avfoundation/CMSampleBuffer.h"
#include "platform/avfoundation/SCStream.h"
#include "platform/avfoundation/SCStreamDelegate.h"
#include "platform/avfoundation/SCStreamOutput.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Url.h"

namespace mirelo {

// Records the system's audio output (the other participants of a call) into system.caf:
// CAF, 48 kHz, 2 channels, 16-bit little-endian interleaved, converted from whatever the
// engine delivers. Two engines read the default sink's monitor: the tap (SystemAudioTap, in
// the monitor's own format), used when MIRELO_FORCE_TAP is present, and the screen-capture
// stream (SCStream, 48 kHz stereo), used otherwise and when the tap fails. Neither can leave
// this program's own playback out.
//
// Besides the file it keeps the level of the latest buffer, the wall-clock time of the first
// written buffer and of the last audible one, and hands every written buffer to
// onSampleBuffer. One capturer serves one capture: start once, stop once.
//
// Threads: start() and stop() block their caller (any thread but `queue`), and a stop that
// arrives while a start is still under way wins: that start tears down what it made and
// answers false. Every buffer arrives and is written on the serial queue
// "org.mirelo.sysaudio". `lock_` guards the engines, the writer and the times; it is never
// held while a buffer is appended or measured, while onSampleBuffer runs, or while an engine
// stops.
class SystemAudioCapturer : public platform::avfoundation::SCStreamOutput,
                            public platform::avfoundation::SCStreamDelegate {
public:
    using SampleBufferHandler = std::function<void(const platform::avfoundation::CMSampleBuffer&)>;
    using Clock = std::function<platform::foundation::Date()>;

    struct Options {
        const platform::foundation::Environment* environment = &platform::foundation::Environment::process();
        Clock now = platform::foundation::Date::now;
        // For tests: failures of the tap's steps, and a pause after the stream has started
        // (to let a stop arrive while the start is pending).
        SystemAudioTap::FaultInjection tapFault;
        std::chrono::milliseconds streamStartDelay{0};
        // For tests: runs first thing in start(), on its caller's thread (to hold a start back).
        std::function<void()> beforeStart;
    };

    static constexpr const char* queueLabel = "org.mirelo.sysaudio";
    // A buffer louder than this (strictly) counts as audible.
    static constexpr float audibleLevel = 0.01f;
    // The level reads 0 once the latest buffer is older than this.
    static constexpr std::chrono::milliseconds levelLifetime{500};

    SystemAudioCapturer();
    explicit SystemAudioCapturer(Options options);
    ~SystemAudioCapturer() override;
    SystemAudioCapturer(const SystemAudioCapturer&) = delete;
    SystemAudioCapturer& operator=(const SystemAudioCapturer&) = delete;

    // Chooses an engine, prepares the writer and starts capturing into `fileURL`; true when
    // capture runs, false when no engine could start (the reasons are logged).
    bool start(const platform::foundation::Url& fileURL);
    // Stops the engine, finishes the file and answers its URL when buffers were written and
    // the writer did not fail; else none.
    std::optional<platform::foundation::Url> stop();

    // The stream's outputs: audio buffers are ingested, others ignored.
    void stream(platform::avfoundation::SCStream& stream, const platform::avfoundation::CMSampleBuffer& sampleBuffer,
                platform::avfoundation::SCStreamOutputType type) override;
    void streamDidStopWithError(platform::avfoundation::SCStream& stream, const std::exception& error) override;

    // The peak of every 16th value of the buffer's raw block (32-bit float or 16-bit integer
    // samples; anything else is 0), capped at 1.
    static float signalLevel(const platform::avfoundation::CMSampleBuffer& buffer);

    // The latest buffer's level when it is less than levelLifetime old, else 0.
    float level() const;
    float levelValue() const;
    platform::foundation::Date levelAt() const;
    std::optional<platform::foundation::Date> firstSampleAt() const;
    // When the first sample of the file was heard, on the continuous clock (TrackStart), which
    // the arrival of a delayed first buffer does not move: what the track is lined up by.
    std::optional<std::chrono::nanoseconds> trackStart() const;
    std::optional<platform::foundation::Date> lastAudibleAt() const;
    std::optional<platform::foundation::Url> outputURL() const;
    // May be set at any time, also while buffers flow.
    void setOnSampleBuffer(SampleBufferHandler handler);

private:
    struct Writer {
        std::shared_ptr<platform::avfoundation::AVAssetWriter> writer;
        std::shared_ptr<platform::avfoundation::AVAssetWriterInput> input;
    };
    std::optional<Writer> prepareWriter(const platform::foundation::Url& fileURL);
    bool startTap(const platform::foundation::Url& fileURL);
    bool startStream(const platform::foundation::Url& fileURL);
    void ingest(const platform::avfoundation::CMSampleBuffer& buffer);

    Options options_;
    std::unique_ptr<platform::avfoundation::SCStream> stream_;
    std::unique_ptr<SystemAudioTap> tapEngine_;
    std::shared_ptr<platform::avfoundation::AVAssetWriter> writer_;
    std::shared_ptr<platform::avfoundation::AVAssetWriterInput> input_;
    bool startedSession_ = false;
    mutable std::mutex lock_;
    std::optional<platform::foundation::Url> outputURL_;
    bool wroteAnySamples_ = false;
    std::optional<platform::foundation::Date> firstSampleAt_;
    TrackStart trackStart_;
    std::optional<platform::foundation::Date> lastAudibleAt_;
    float levelValue_ = 0;
    platform::foundation::Date levelAt_;
    bool stopRequested_ = false;
    detail::HandlerSlot<SampleBufferHandler> onSampleBuffer_;
    // Last, so it is drained and stopped first: no buffer reaches a capturer being destroyed.
    platform::foundation::SerialQueue queue_{queueLabel};
};

}  // namespace mirelo
