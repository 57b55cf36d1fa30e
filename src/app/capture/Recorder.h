#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/capture/AudioInputDevice.h"
#include "app/capture/RecorderError.h"
#include "app/capture/detail/HandlerSlot.h"
#include "core/audio/TrackStart.h"
#include "core/models/ActiveAppContext.h"
#include "core/models/Recording.h"
#include "platform/avfoundation/AVAudioEngine.h"
#include "platform/avfoundation/AVAudioFile.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Url.h"

namespace mirelo {

// Captures one input device into one crash-safe CAF file, audio.caf, in the device's own
// format (its rate and channel count, 32-bit float; nothing is converted while recording).
// While it runs it keeps a level meter and the running peak, and hands every buffer to
// onBuffer. One recorder serves one capture.
//
// Threads: construction, start, stop, mergeWindowTitles and the level reads happen on the
// owner's thread (setActiveApp too). The per-buffer work (meter, file append, onBuffer) runs on the audio
// engine's thread; stop() and destruction remove the tap and stop the engine first, so no
// buffer reaches a recorder that has stopped or gone. `meter` guards the peak, the level and
// the first write error and the track's start.
class Recorder {
public:
    using BufferHandler = std::function<void(const platform::avfoundation::AVAudioPCMBuffer&)>;

    Recorder(AudioInputDevice device, bool captureSystemAudio, bool captureWindowTitles);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Creates the folder and starts capturing into <folder>/audio.caf; returns that file's
    // URL. Throws RecorderError (alreadyRecording, engineStart), or the file-system or audio
    // file error unchanged when the folder or file cannot be made.
    platform::foundation::Url start(const platform::foundation::Url& folder);
    // Ends the capture and returns its Recording. Throws RecorderError::notRecording.
    Recording stop();
    // Appends each title not yet held, in the given order.
    void mergeWindowTitles(const std::vector<std::string>& titles);
    // The application the capture is of, in place of the frontmost one that start() read,
    // for an owner that knows better (a call is of its meeting app). Only while recording.
    void setActiveApp(ActiveAppContext app);

    // Whether the process may use the microphone; asks once when not yet determined.
    static bool ensureMicAccess();
    // The microphone authorisation now, as the log writes it: "notDetermined", "RESTRICTED",
    // "DENIED", "authorized".
    static std::string micAuthorizationText();

    bool isRecording() const { return isRecording_; }
    const std::optional<platform::foundation::Url>& currentURL() const { return currentURL_; }
    const AudioInputDevice& device() const { return device_; }
    bool captureSystemAudio() const { return captureSystemAudio_; }
    const std::vector<std::string>& windowTitles() const { return windowTitles_; }
    // May be set at any time, also while recording.
    void setOnBuffer(BufferHandler handler);

    // The level of the latest buffer and the peak since start, each read under `meter`.
    float currentLevel() const;
    float peakLevel() const;
    // When the first sample of audio.caf was heard, on the continuous clock (TrackStart): what
    // a call's other side is lined up against. None before the first buffer; kept after stop().
    std::optional<std::chrono::nanoseconds> trackStart() const;

    // Buffers that could not be written since start (a full disk, a removed folder): the
    // first is logged, every one is counted, and the first reason is kept for the owner.
    std::uint64_t failedWriteCount() const { return failedWrites_.load(); }
    std::optional<std::string> writeError() const;

private:
    void process(const platform::avfoundation::AVAudioPCMBuffer& buffer, const platform::avfoundation::AVAudioTime& when);
    void noteWriteFailure(const std::string& what, const std::string& reason);

    platform::avfoundation::AVAudioEngine engine_;
    std::optional<platform::avfoundation::AVAudioFile> audioFile_;
    bool isRecording_ = false;
    std::optional<platform::foundation::Url> currentURL_;
    std::optional<platform::foundation::Date> startedAt_;
    std::optional<ActiveAppContext> activeApp_;
    std::vector<std::string> windowTitles_;
    mutable std::mutex meter_;
    float peak_ = 0;
    float currentLevel_ = 0;
    std::optional<std::string> writeError_;  // under meter_
    TrackStart trackStart_;                  // under meter_
    std::atomic<std::uint64_t> failedWrites_{0};
    detail::HandlerSlot<BufferHandler> onBuffer_;
    AudioInputDevice device_;
    bool captureSystemAudio_;
    bool captureWindowTitles_;
};

}  // namespace mirelo
