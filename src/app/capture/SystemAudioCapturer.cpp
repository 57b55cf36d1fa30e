/*
 * Captures what the speakers play into a CAF file through one of two engines, both of which feed
 * the same ingest step on a serial queue. A start prepares the writer, launches an engine and
 * publishes both under the lock; the first buffer to arrive then starts the writer and its
 * session. Each buffer accepted there is appended, measured and passed to the callback. Stopping
 * runs in a fixed order: stop the engine, drain the queue, finish the writer, then let go of it. A
 * stop flag that is never cleared settles races between starting and stopping, so an instance that
 * was stopped cannot capture again.
 */
#include "app/capture/SystemAudioCapturer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

#include "engine/support/Log.h"
#include "platform/avfoundation/AVMediaType.h"
#include "platform/avfoundation/SCShareableContent.h"
#include "platform/foundation/ContinuousClock.h"

namespace mirelo {

using platform::avfoundation::AudioFileSettings;
using platform::avfoundation::AudioStreamBasicDescription;
using platform::avfoundation::AVAssetWriter;
using platform::avfoundation::AVAssetWriterInput;
using platform::avfoundation::AVAssetWriterStatus;
using platform::avfoundation::AVAudioCommonFormat;
using platform::avfoundation::AVFileType;
using platform::avfoundation::AVMediaTypeAudio;
using platform::avfoundation::CMSampleBuffer;
using platform::avfoundation::CMTime;
using platform::avfoundation::SCContentFilter;
using platform::avfoundation::SCShareableContent;
using platform::avfoundation::SCStream;
using platform::avfoundation::SCStreamConfiguration;
using platform::avfoundation::SCStreamOutputType;
using platform::foundation::Date;
using platform::foundation::Url;

namespace {

// 0001-01-01, so an unset level is always older than its lifetime.
constexpr Date distantPast = Date::fromReferenceSeconds(-63114076800.0);

// The file's format is fixed whatever the engine delivers: 48000 frames x 2 channels x 2 bytes
// make 192,000 bytes per second.
AudioFileSettings systemAudioSettings() {
    return AudioFileSettings::linearPCM(48000, 2, AVAudioCommonFormat::pcmFormatInt16);
}

// Largest |value| among every 16th element of type T in the block.
template <class T>
double stridedPeak(const std::byte* data, std::size_t length) {
    // The division drops a trailing partial element. A 4096-byte block of 16-bit samples gives a
    // count of 2048, of which 128 values are read.
    const std::size_t count = length / sizeof(T);
    double peak = 0;
    for (std::size_t i = 0; i < count; i += 16) {
        T value;
        // Copied out byte by byte because the block is plain bytes with no promised alignment for
        // T. The widening to double before fabs also keeps -32768 from overflowing its own type.
        std::memcpy(&value, data + i * sizeof(T), sizeof(T));
        peak = std::max(peak, std::fabs(static_cast<double>(value)));
    }
    return peak;
}

// How long the buffer's audio lasts; 0 when its format says no rate.
double systemAudioCapturerBufferSeconds(const CMSampleBuffer& buffer) {
    const auto* description = buffer.formatDescription();
    const auto* stream = description ? description->streamBasicDescription() : nullptr;
    // Written as a negated comparison so that a NaN rate is turned away along with zero and
    // negative ones. With a valid rate, 480 frames at 48000 Hz last 0.01 s.
    if (!stream || !(stream->mSampleRate > 0)) return 0;
    return static_cast<double>(buffer.numSamples()) / stream->mSampleRate;
}

}  // namespace

SystemAudioCapturer::SystemAudioCapturer() : SystemAudioCapturer(Options{}) {}

// An empty environment pointer or clock in the options is replaced by the process default here, so
// the other methods use both without checking. Starting levelAt_ at distantPast makes level() read
// 0 until a first buffer has been measured.
SystemAudioCapturer::SystemAudioCapturer(Options options) : options_(std::move(options)), levelAt_(distantPast) {
    if (!options_.environment) options_.environment = &platform::foundation::Environment::process();
    if (!options_.now) options_.now = Date::now;
}

SystemAudioCapturer::~SystemAudioCapturer() {
    std::unique_ptr<SCStream> stream;
    std::unique_ptr<SystemAudioTap> tap;
    {
        // The engines are moved out under the lock but stopped after it is released: buffers in
        // flight need the same lock in ingest(), so waiting for them while holding it would
        // deadlock. The queue is drained last, once no engine can add to it. Unlike stop(), this
        // does not finish the file.
        std::lock_guard lock(lock_);
        stopRequested_ = true;
        stream = std::move(stream_);
        tap = std::move(tapEngine_);
    }
    if (tap) tap->teardown();
    if (stream) stream->stopCapture();
    queue_.drain();
}

float SystemAudioCapturer::signalLevel(const CMSampleBuffer& buffer) {
    const auto* description = buffer.formatDescription();
    const AudioStreamBasicDescription* stream = description ? description->streamBasicDescription() : nullptr;
    if (!buffer.dataIsReady() || stream == nullptr) return 0;
    const auto& data = buffer.data();
    if (data.empty() || data.size() < 5) return 0;
    double peak = 0;
    // The two sample types have different full scales: floats are already relative to 1, while
    // integers are divided by 32768, so a peak of 16384 gives 0.5 and one of -32768 gives 1. Float
    // peaks beyond 1 are capped at the return.
    if ((stream->mFormatFlags & platform::avfoundation::kAudioFormatFlagIsFloat) != 0) {
        if (stream->mBitsPerChannel != 32) return 0;
        peak = stridedPeak<float>(data.data(), data.size());
    } else {
        if (stream->mBitsPerChannel != 16) return 0;
        peak = stridedPeak<std::int16_t>(data.data(), data.size()) / 32768.0;
    }
    return static_cast<float>(std::min(peak, 1.0));
}

void SystemAudioCapturer::setOnSampleBuffer(SampleBufferHandler handler) {
    onSampleBuffer_.set(std::move(handler));
}

float SystemAudioCapturer::level() const {
    std::lock_guard lock(lock_);
    const double age = options_.now().secondsSinceReferenceDate() - levelAt_.secondsSinceReferenceDate();
    // The comparison is strict, so a level exactly 500 ms old already reads 0. This lets a meter
    // fall to zero when buffers cease, with no buffer needed to reset it.
    return age < std::chrono::duration<double>(levelLifetime).count() ? levelValue_ : 0.0f;
}

// The last measured value without the age check of level(); it keeps its value after buffers
// cease.
float SystemAudioCapturer::levelValue() const {
    std::lock_guard lock(lock_);
    return levelValue_;
}

Date SystemAudioCapturer::levelAt() const {
    std::lock_guard lock(lock_);
    return levelAt_;
}

std::optional<Date> SystemAudioCapturer::firstSampleAt() const {
    std::lock_guard lock(lock_);
    return firstSampleAt_;
}

std::optional<std::chrono::nanoseconds> SystemAudioCapturer::trackStart() const {
    std::lock_guard lock(lock_);
    return trackStart_.at();
}

std::optional<Date> SystemAudioCapturer::lastAudibleAt() const {
    std::lock_guard lock(lock_);
    return lastAudibleAt_;
}

std::optional<Url> SystemAudioCapturer::outputURL() const {
    std::lock_guard lock(lock_);
    return outputURL_;
}

bool SystemAudioCapturer::start(const Url& fileURL) {
    if (options_.beforeStart) options_.beforeStart();
    {
        // Catches a stop that came before any engine was made. One that comes later is caught by
        // the second check in startTap() or startStream().
        std::lock_guard lock(lock_);
        if (stopRequested_) return false;
    }
    // Screen Recording counts as granted here, so the tap is used only when forced.
    if (options_.environment->contains("MIRELO_FORCE_TAP")) {
        // Any false leads on to the stream, including one caused by a stop during the tap's start;
        // startStream() then sees the same flag and answers false too.
        if (startTap(fileURL)) return true;
        Log::write("sysaudio: tap engine unavailable — trying the system-audio stream");
    }
    return startStream(fileURL);
}

// Creates the writer and its input but does not start them. The writer stays in its unknown status
// until ingest() starts it with the first buffer, whose time stamp opens the session.
std::optional<SystemAudioCapturer::Writer> SystemAudioCapturer::prepareWriter(const Url& fileURL) {
    std::shared_ptr<AVAssetWriter> writer;
    try {
        writer = std::make_shared<AVAssetWriter>(fileURL, AVFileType::caf);
    } catch (const std::exception& error) {
        Log::write(std::string("sysaudio: could not create writer (") + error.what() + "); skipping");
        return std::nullopt;
    }
    auto input = std::make_shared<AVAssetWriterInput>(AVMediaTypeAudio, systemAudioSettings());
    input->setExpectsMediaDataInRealTime(true);
    if (!writer->canAddInput(*input)) {
        Log::write("sysaudio: writer can't add audio input; skipping");
        return std::nullopt;
    }
    writer->addInput(input);
    return Writer{writer, input};
}

bool SystemAudioCapturer::startTap(const Url& fileURL) {
    auto prepared = prepareWriter(fileURL);
    if (!prepared) return false;
    {
        // Published before the tap starts, because its buffers can reach ingest() before
        // SystemAudioTap::start returns, and a buffer that finds no writer is dropped.
        std::lock_guard lock(lock_);
        writer_ = prepared->writer;
        input_ = prepared->input;
        outputURL_ = fileURL;
        startedSession_ = false;
        wroteAnySamples_ = false;
        firstSampleAt_.reset();
        trackStart_ = TrackStart();
    }
    auto tap = SystemAudioTap::start(
        queue_, [this](const CMSampleBuffer& buffer) { ingest(buffer); }, options_.tapFault);
    bool stopped = false;
    // Noted before the move below, which leaves tap null on success and would make it look like a
    // failed start.
    const bool started = tap != nullptr;
    {
        std::lock_guard lock(lock_);
        // The flag is tested and the tap stored under one lock, so a concurrent stop either finds
        // the tap to tear down or has already set the flag seen here. On failure the writer and
        // URL are cleared, which lets startStream() begin afresh with the same file URL.
        if (tap && !stopRequested_) {
            tapEngine_ = std::move(tap);
        } else {
            stopped = tap != nullptr;
            writer_.reset();
            input_.reset();
            outputURL_.reset();
        }
    }
    // Runs with the lock released, since teardown drains the queue and a buffer waiting there
    // takes the lock in ingest().
    if (stopped) {
        tap->teardown();
        Log::write("sysaudio: stopped while starting; nothing captured");
        return false;
    }
    if (!started) return false;
    Log::write("sysaudio: capturing system audio (other participants) via the tap engine → " + fileURL.lastPathComponent());
    return true;
}

bool SystemAudioCapturer::startStream(const Url& fileURL) {
    std::unique_ptr<SCStream> stream;
    std::optional<Writer> prepared;
    try {
        const auto content = SCShareableContent::current(false, false);
        if (content.displays().empty()) {
            Log::write("sysaudio: no display available; skipping system audio");
            return false;
        }
        SCContentFilter filter(content.displays().front());
        SCStreamConfiguration configuration;
        configuration.capturesAudio = true;
        configuration.excludesCurrentProcessAudio = true;  // not possible on the audio server; asked all the same
        configuration.sampleRate = 48000;
        configuration.channelCount = 2;
        // Only the audio output is registered below, so the picture is kept to 2 x 2 pixels and at
        // most one frame per second.
        configuration.width = 2;
        configuration.height = 2;
        configuration.minimumFrameInterval = CMTime::make(1, 1);

        prepared = prepareWriter(fileURL);
        if (!prepared) return false;

        stream = std::make_unique<SCStream>(std::move(filter), configuration, this);
        stream->addStreamOutput(*this, SCStreamOutputType::audio, queue_);
        // The writer is not published yet, so buffers arriving between here and the locked block
        // below are dropped in ingest(). The recording therefore begins with the first buffer
        // after that block.
        stream->startCapture();
    } catch (const std::exception& error) {
        Log::write(std::string("sysaudio: ⚠️ could not start (") + error.what() +
                   "). Likely the sound server offers no monitor of the speakers — recording mic only. Check that "
                   "PulseAudio or PipeWire is running with an output device.");
        return false;
    }
    if (options_.streamStartDelay.count() > 0) std::this_thread::sleep_for(options_.streamStartDelay);

    bool stopped = false;
    {
        std::lock_guard lock(lock_);
        // Checking the flag and handing over the stream happen in one locked step. Split apart, a
        // stop could slip in between, find no stream to stop and leave the capture running.
        if (stopRequested_) {
            stopped = true;
        } else {
            writer_ = prepared->writer;
            input_ = prepared->input;
            stream_ = std::move(stream);
            outputURL_ = fileURL;
            startedSession_ = false;
            wroteAnySamples_ = false;
            firstSampleAt_.reset();
            trackStart_ = TrackStart();
        }
    }
    if (stopped) {
        // The buffers that arrived found no writer, so no file was made.
        stream->stopCapture();
        Log::write("sysaudio: stopped while starting; nothing captured");
        return false;
    }
    Log::write("sysaudio: capturing system audio (other participants) → " + fileURL.lastPathComponent());
    return true;
}

void SystemAudioCapturer::stream(SCStream&, const CMSampleBuffer& sampleBuffer, SCStreamOutputType type) {
    if (type != SCStreamOutputType::audio) return;
    ingest(sampleBuffer);
}

// Only logs. The writer and stream stay in place, so a later stop() still finishes the file with
// what was written until then.
void SystemAudioCapturer::streamDidStopWithError(SCStream&, const std::exception& error) {
    Log::write(std::string("sysaudio: stream stopped with error: ") + error.what());
}

// Runs on the serial queue, one buffer at a time, so appends keep their order. The lock is taken
// twice, first to pick up the writer and later to publish the results, and is free during the
// append and the measuring.
void SystemAudioCapturer::ingest(const CMSampleBuffer& buffer) {
    if (!buffer.dataIsReady()) return;
    std::shared_ptr<AVAssetWriter> writer;
    std::shared_ptr<AVAssetWriterInput> input;
    {
        std::lock_guard lock(lock_);
        if (!writer_ || !input_) return;
        if (!startedSession_) {
            // Only a writer that has not started yet is started; any other status never is.
            if (writer_->status() == AVAssetWriterStatus::unknown && writer_->startWriting())
                writer_->startSession(buffer.presentationTimeStamp());
            // Set even when the writer refused to start, so the attempt is made once per capture;
            // the status check below then drops this buffer and those after it.
            startedSession_ = true;
        }
        if (!input_->isReadyForMoreMediaData()) return;  // dropped: no queueing, no retry
        if (writer_->status() != AVAssetWriterStatus::writing) return;
        // Local shared pointers keep both objects alive through the append, which runs without the
        // lock.
        writer = writer_;
        input = input_;
    }
    // A buffer timed on the continuous clock says when its first frame was heard; any other
    // counts as heard a buffer's length before it arrived.
    const double seconds = systemAudioCapturerBufferSeconds(buffer);
    const CMTime stamp = buffer.presentationTimeStamp();
    // A stamp of 1.5 s becomes 1,500,000,000 ns. Without a stamp, a 480-frame buffer at 48000 Hz
    // that is handled at 10.000 s counts as heard at 9.990 s.
    const auto heardAt =
        stamp.isNumeric() ? std::chrono::nanoseconds(stamp.convertScale(1'000'000'000).value)
                          : platform::foundation::ContinuousClock::now() -
                                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
    const bool appended = input->append(buffer);
    const float measured = signalLevel(buffer);
    {
        std::lock_guard lock(lock_);
        // One clock reading serves all the fields below, so the first-sample, level and audible
        // times of one buffer agree exactly.
        const Date now = options_.now();
        if (appended) trackStart_.written(heardAt, seconds);
        if (!wroteAnySamples_) firstSampleAt_ = now;
        wroteAnySamples_ = true;
        levelValue_ = measured;
        levelAt_ = now;
        // For 16-bit audio a peak of 328 (about 0.01001) counts as audible and one of 327 (about
        // 0.00998) does not.
        if (measured > audibleLevel) lastAudibleAt_ = now;
    }
    // Called after the lock is released, so the handler may use level() and the other getters; the
    // mutex is not recursive. It runs on the capture queue, so a slow handler delays the buffers
    // behind it.
    if (auto handler = onSampleBuffer_.get()) (*handler)(buffer);
}

std::optional<Url> SystemAudioCapturer::stop() {
    std::unique_ptr<SCStream> stream;
    std::unique_ptr<SystemAudioTap> tap;
    std::shared_ptr<AVAssetWriter> writer;
    std::optional<Url> url;
    bool wrote = false;
    std::optional<Date> audible;
    {
        std::lock_guard lock(lock_);
        stopRequested_ = true;
        stream = std::move(stream_);
        tap = std::move(tapEngine_);
        // Copied, not moved like the engines: writer_ must stay set until the queue is drained, or
        // the last buffers would find no writer and be lost.
        writer = writer_;
        url = outputURL_;
        wrote = wroteAnySamples_;
        audible = lastAudibleAt_;
    }
    if (tap) tap->teardown();
    if (stream) stream->stopCapture();
    queue_.drain();  // buffers already on their way are written before the file is finished
    // A writer that never got a buffer is still in its unknown status and is left alone, as is one
    // that has failed.
    if (writer && writer->status() == AVAssetWriterStatus::writing) writer->finishWriting();
    {
        std::lock_guard lock(lock_);
        writer_.reset();
        input_.reset();
    }

    if (wrote && url) {
        // Read after finishWriting(), so a failure while finishing the file is reported as well as
        // one from an earlier append.
        if (writer && writer->status() == AVAssetWriterStatus::failed) {
            const auto error = writer->error();
            Log::write("sysaudio: could not write " + url->lastPathComponent() + " (" +
                       (error ? std::string(error->what()) : std::string("unknown error")) +
                       "); no system-audio file");
            return std::nullopt;
        }
        // Silence only earns a warning; the file is still finalized and its URL returned.
        if (!audible)
            Log::write(
                "sysaudio: track is pure silence — if other participants were talking, the call probably played to "
                "another output than the default one, whose monitor Mirelo records (check your sound settings).");
        Log::write("sysaudio: finalized " + url->lastPathComponent());
        return url;
    }
    Log::write("sysaudio: no system-audio samples captured");
    return std::nullopt;
}

}  // namespace mirelo
