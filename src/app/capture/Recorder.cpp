/*
 * Runs one microphone capture: start() opens the device and the file and hangs a tap on the
 * engine's input, the engine then calls process() for each buffer, and stop() takes this down and
 * builds the Recording. process() meters a buffer first, then appends it to the file, then passes
 * it to the handler. The two threads share the meter values under meter_ and the failure count as
 * an atomic. The file itself has no lock: it is opened before the tap is installed and closed
 * after the tap is removed, and that order must be kept.
 */
#include "app/capture/Recorder.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/capture/ActiveAppProvider.h"
#include "app/capture/AudioInputDevices.h"
#include "app/capture/WindowTitleProvider.h"
#include "core/audio/AudioLevel.h"
#include "core/audio/CallTracks.h"
#include "engine/support/Log.h"
#include "platform/avfoundation/AVCaptureDevice.h"
#include "platform/foundation/ContinuousClock.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/DecimalText.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

using platform::avfoundation::AudioFileSettings;
using platform::avfoundation::AVAudioCommonFormat;
using platform::avfoundation::AVAudioFile;
using platform::avfoundation::AVAudioPCMBuffer;
using platform::avfoundation::AVAudioTime;
using platform::avfoundation::AVAuthorizationStatus;
using platform::avfoundation::AVCaptureDevice;
using platform::avfoundation::AVMediaTypeAudio;
using platform::foundation::Date;
using platform::foundation::Url;

namespace {

// The size asked of the tap: 4096 frames at 48000 Hz is about 85 ms of sound. process() reads the
// actual frame count from each buffer and does not depend on this value.
constexpr unsigned tapBufferFrames = 4096;

const char* authorizationText(AVAuthorizationStatus status) {
    switch (status) {
        case AVAuthorizationStatus::notDetermined: return "notDetermined";
        case AVAuthorizationStatus::restricted: return "RESTRICTED";
        case AVAuthorizationStatus::denied: return "DENIED";
        case AVAuthorizationStatus::authorized: return "authorized";
    }
    // Reached only by a value outside the four cases; without a default label the compiler can
    // warn when an enumerator is added.
    return "unknown";
}

// Drops the fraction for the log: 44100.0 becomes "44100", where std::to_string on the double
// would print "44100.000000".
std::string whole(double value) { return std::to_string(static_cast<long long>(value)); }

}  // namespace

Recorder::Recorder(AudioInputDevice device, bool captureSystemAudio, bool captureWindowTitles)
    : device_(std::move(device)), captureSystemAudio_(captureSystemAudio), captureWindowTitles_(captureWindowTitles) {}

Recorder::~Recorder() {
    // Owners stop first; this only makes sure no buffer arrives after the recorder is gone.
    engine_.inputNode().removeTapOnBus(0);
    engine_.stop();
}

void Recorder::setOnBuffer(BufferHandler handler) {
    onBuffer_.set(std::move(handler));
}

float Recorder::currentLevel() const {
    std::lock_guard lock(meter_);
    return currentLevel_;
}

float Recorder::peakLevel() const {
    std::lock_guard lock(meter_);
    return peak_;
}

std::optional<std::chrono::nanoseconds> Recorder::trackStart() const {
    std::lock_guard lock(meter_);
    return trackStart_.at();
}

std::optional<std::string> Recorder::writeError() const {
    std::lock_guard lock(meter_);
    return writeError_;
}

std::string Recorder::micAuthorizationText() {
    return authorizationText(AVCaptureDevice::authorizationStatus(AVMediaTypeAudio));
}

bool Recorder::ensureMicAccess() {
    switch (AVCaptureDevice::authorizationStatus(AVMediaTypeAudio)) {
        case AVAuthorizationStatus::authorized: return true;
        case AVAuthorizationStatus::notDetermined: {
            bool granted = false;
            // The handler writes to a local by reference and the result is read on the next line,
            // so the answer has to arrive before requestAccess returns.
            AVCaptureDevice::requestAccess(AVMediaTypeAudio, [&](bool answer) { granted = answer; });
            return granted;
        }
        case AVAuthorizationStatus::denied:
        case AVAuthorizationStatus::restricted: return false;
    }
    return false;
}

Url Recorder::start(const Url& folder) {
    if (isRecording_) throw RecorderError::alreadyRecording();
    std::filesystem::create_directories(folder.path());
    const Url fileURL = folder.appending(std::string(CallTracks::micCaptureName));

    auto& input = engine_.inputNode();
    // A failed selection is logged and not fatal: the capture goes on with the engine's default
    // input.
    if (const int status = input.setCurrentDevice(device_.uid); status != 0)
        Log::write("recorder: ⚠️ could not select device '" + device_.name + "' (status " + std::to_string(status) +
                   "); using engine default");

    const auto format = input.outputFormatForBus(0);
    const double rate = format ? format->sampleRate() : 0;
    const unsigned channels = format ? format->channelCount() : 0;
    Log::write("recorder: device='" + device_.name + "' uid=" + device_.uid + " format=" + whole(rate) + "Hz " +
               std::to_string(channels) + "ch mic auth=" +
               authorizationText(AVCaptureDevice::authorizationStatus(AVMediaTypeAudio)));
    // Checked before the file is opened, so a device without a usable format leaves the folder but
    // no audio file, and no tap to undo.
    if (!format || rate <= 0 || channels == 0) throw RecorderError::engineStart("selected device reports no channels");

    const double nominal = AudioInputDevices::nominalSampleRate(device_);
    // Rates within 1 Hz count as equal, and a nominal rate of 0 or less skips the check. 48000
    // against 16000 differs by 32000 and is logged, yet the capture still starts.
    if (nominal > 0 && std::fabs(nominal - rate) > 1)
        Log::write("recorder: ⚠️ '" + device_.name + "' is running at " + whole(nominal) +
                   "Hz but the engine opened it at " + whole(rate) + "Hz (" +
                   AudioInputDevices::describeSignalPath(device_) +
                   ") — another app is probably holding it in echo-cancellation mode, and this track will record "
                   "silence. Pick a different input in Settings ▸ General.");

    audioFile_.emplace(AVAudioFile::forWriting(
        fileURL, AudioFileSettings::linearPCM(rate, channels, AVAudioCommonFormat::pcmFormatFloat32)));
    {
        // Cleared while no tap is installed, so the first buffer finds fresh values and nothing it
        // writes is wiped afterwards.
        std::lock_guard lock(meter_);
        peak_ = 0;
        currentLevel_ = 0;
        writeError_.reset();
        trackStart_ = TrackStart();
    }
    failedWrites_.store(0);

    input.installTapOnBus(0, tapBufferFrames,
                          [this](const AVAudioPCMBuffer& buffer, const AVAudioTime& when) { process(buffer, when); });
    engine_.prepare();
    try {
        engine_.start();
    } catch (const std::exception& error) {
        // Undoes the tap before the file, since process() writes to audioFile_. isRecording_ is
        // still false here, so start() may be called again.
        input.removeTapOnBus(0);
        audioFile_.reset();
        throw RecorderError::engineStart(error.what());
    }

    isRecording_ = true;
    currentURL_ = fileURL;
    startedAt_ = Date::now();
    activeApp_ = ActiveAppProvider::current();
    windowTitles_ = captureWindowTitles_ ? WindowTitleProvider::meetingWindowTitles() : std::vector<std::string>{};
    if (!windowTitles_.empty()) {
        std::string joined;
        // The separator goes only between titles: "A" and "B" give "A | B".
        for (const auto& title : windowTitles_) joined += (joined.empty() ? "" : " | ") + title;
        Log::write("recorder: " + platform::foundation::countText(static_cast<std::int64_t>(windowTitles_.size()), "meeting window", "meeting windows") +
                   ": " + joined);
    }
    Log::write("recorder: started into " + fileURL.lastPathComponent());
    return fileURL;
}

void Recorder::process(const AVAudioPCMBuffer& buffer, const AVAudioTime& when) {
    // Taken before the metering and the disk write, so their duration does not shift the arrival
    // time used below.
    const auto arrivedAt = platform::foundation::ContinuousClock::now();
    // Meter: one pass over every sample of every channel.
    float* const* data = buffer.floatChannelData();
    const auto frames = buffer.frameLength();
    if (data && frames > 0) {
        const unsigned channels = buffer.format().channelCount();
        float sumSquares = 0;
        float largest = 0;
        for (unsigned c = 0; c < channels; ++c) {
            // Interleaved samples all lie in plane 0, while planar ones have a plane per channel.
            // For 4096 stereo frames that is one pass over 8192 samples or two passes over 4096;
            // both sum the same 8192 values that meterLevel is told of.
            const float* samples = data[buffer.format().isInterleaved() ? 0 : c];
            const std::size_t count = buffer.format().isInterleaved() ? std::size_t{frames} * channels : frames;
            for (std::size_t i = 0; i < count; ++i) {
                sumSquares += samples[i] * samples[i];
                largest = std::max(largest, std::fabs(samples[i]));
            }
            if (buffer.format().isInterleaved()) break;
        }
        const float level = AudioLevel::meterLevel(sumSquares, static_cast<std::int64_t>(frames) * channels);
        // Locked only after the loop, so a thread reading the level never waits for the whole
        // pass.
        std::lock_guard lock(meter_);
        currentLevel_ = level;
        peak_ = std::max(peak_, largest);
    }

    if (audioFile_) {
        try {
            audioFile_->write(buffer);
            // Reached only when the write did not throw, so a lost buffer adds nothing to
            // trackStart_. Without a host time, 4800 frames at 48000 Hz last 0.1 s, and the first
            // frame is placed 100 ms before arrival.
            const double rate = buffer.format().sampleRate();
            if (rate > 0) {
                const double seconds = static_cast<double>(buffer.frameLength()) / rate;
                // Untimed, its first frame was heard a buffer's length before it arrived.
                const auto heardAt = when.isHostTimeValid()
                                         ? when.hostTime()
                                         : arrivedAt - std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                           std::chrono::duration<double>(seconds));
                std::lock_guard lock(meter_);
                trackStart_.written(heardAt, seconds);
            }
        } catch (const std::exception& error) {
            noteWriteFailure("could not write audio to " + audioFile_->url().lastPathComponent(), error.what());
        }
    }

    // Runs even when the write failed, so a listener keeps receiving sound while the disk is full.
    if (auto handler = onBuffer_.get()) (*handler)(buffer);
}

void Recorder::noteWriteFailure(const std::string& what, const std::string& reason) {
    // Every lost buffer is counted; only the first is logged, so a full disk does not flood
    // the log from the audio thread.
    if (failedWrites_.fetch_add(1) != 0) return;
    {
        std::lock_guard lock(meter_);
        writeError_ = reason;
    }
    Log::write("recorder: ⚠️ " + what + " (" + reason + "); the capture is incomplete");
}

// A second call without a new start() throws, because the first one clears the state tested here.
Recording Recorder::stop() {
    if (!isRecording_ || !currentURL_ || !startedAt_) throw RecorderError::notRecording();
    engine_.inputNode().removeTapOnBus(0);
    engine_.stop();
    if (audioFile_) {
        try {
            audioFile_->close();
        } catch (const std::exception& error) {
            // A failed close counts as a failed write too, so it shows in failedWriteCount() and
            // the Recording is still returned.
            noteWriteFailure("could not finish " + currentURL_->lastPathComponent(), error.what());
        }
    }
    audioFile_.reset();
    isRecording_ = false;

    // Read once the engine has stopped, so the last buffer is included. A peak exactly at the
    // threshold is logged as captured.
    const float peak = peakLevel();
    if (peak < AudioLevel::silencePeakThreshold) {
        Log::write("recorder: ⚠️ '" + device_.name + "' was SILENT (peak=" + platform::foundation::decimalText(peak) +
                   "). Pick a different input in Settings ▸ General.");
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(peak));
        Log::write("recorder: captured audio ok from '" + device_.name + "' (peak=" + text + ")");
    }

    Recording recording;
    recording.id = platform::foundation::Uuid::random();
    recording.audioURL = *currentURL_;
    recording.startedAt = *startedAt_;
    recording.endedAt = Date::now();
    recording.activeApp = activeApp_;
    recording.windowTitles = windowTitles_;
    recording.isNote = false;
    recording.peakLevel = peak;

    // The titles, the meter values, the track start and the write error are kept and stay readable
    // until the next start() replaces them.
    currentURL_.reset();
    startedAt_.reset();
    activeApp_.reset();
    return recording;
}

// Ignored unless recording. start() sets activeApp_ itself, so a better choice must come after it
// and before stop() copies the value.
void Recorder::setActiveApp(ActiveAppContext app) {
    if (isRecording_) activeApp_ = std::move(app);
}

// Compares against the growing list, so repeats within `titles` are dropped too: holding A and
// given B, A, B leaves A, B. Titles merged before start() are lost, as it replaces the list.
void Recorder::mergeWindowTitles(const std::vector<std::string>& titles) {
    for (const auto& title : titles)
        if (std::find(windowTitles_.begin(), windowTitles_.end(), title) == windowTitles_.end())
            windowTitles_.push_back(title);
}

}  // namespace mirelo
