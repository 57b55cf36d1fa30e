#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/avfoundation/AVFoundationError.h"
#include "platform/avfoundation/AVMutableComposition.h"
#include "platform/foundation/Url.h"

namespace platform::avfoundation {

inline constexpr std::string_view AVAssetExportPresetAppleM4A = "AVAssetExportPresetAppleM4A";
inline constexpr std::string_view AVFileTypeAppleM4A = "com.apple.m4a-audio";

// The platform's export status values.
enum class AVAssetExportSessionStatus {
    unknown = 0,
    waiting = 1,
    exporting = 2,
    completed = 3,
    failed = 4,
    cancelled = 5,
};

// Writes a composition into one file. The only preset is AVAssetExportPresetAppleM4A: every
// track summed (see CompositionRenderer for the rate, channels and mapping), AAC in an
// MPEG-4 audio file of type AVFileTypeAppleM4A. The session exports a copy of the
// composition taken when it was made. A failed export leaves no file behind.
class AVAssetExportSession {
public:
    // nullptr for a preset this stand-in does not have.
    static std::unique_ptr<AVAssetExportSession> make(const AVMutableComposition& asset, std::string_view presetName);
    // Cancels a running export and waits for its thread.
    ~AVAssetExportSession();
    AVAssetExportSession(const AVAssetExportSession&) = delete;
    AVAssetExportSession& operator=(const AVAssetExportSession&) = delete;

    void setOutputURL(foundation::Url url) { outputURL_ = std::move(url); }
    void setOutputFileType(std::string_view fileType) { outputFileType_ = fileType; }
    const std::optional<foundation::Url>& outputURL() const { return outputURL_; }

    // Starts the export on the session's own thread and returns at once; `completion` runs on
    // that thread when the export has ended, with status() completed, failed or cancelled.
    // A second call while one runs is ignored.
    void exportAsynchronously(std::function<void()> completion);
    void cancelExport();

    // Safe to read from any thread.
    AVAssetExportSessionStatus status() const;
    std::optional<AVFoundationError> error() const;

private:
    explicit AVAssetExportSession(const AVMutableComposition& asset) : composition_(asset) {}
    void run(std::stop_token stop, const std::function<void()>& completion);
    void finish(AVAssetExportSessionStatus status, std::optional<AVFoundationError> error);

    AVMutableComposition composition_;
    std::optional<foundation::Url> outputURL_;
    std::string outputFileType_;
    mutable std::mutex mutex_;
    AVAssetExportSessionStatus status_ = AVAssetExportSessionStatus::unknown;
    std::optional<AVFoundationError> error_;
    std::jthread worker_;
};

}  // namespace platform::avfoundation
