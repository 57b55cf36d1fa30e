/*
 * Runs one export at a time on a worker thread and publishes its progress through a status and an
 * error that share a mutex. exportAsynchronously() claims the session by setting the status to
 * waiting; run() then checks the location and file type, renders, and records the outcome through
 * finish(). The worker reads the location and file type without the lock, so they must be set
 * before the export starts and left alone until it ends.
 */
#include "platform/avfoundation/AVAssetExportSession.h"

#include "platform/avfoundation/detail/CompositionRenderer.h"

namespace platform::avfoundation {

namespace {
using Code = AVFoundationError::Code;
}

std::unique_ptr<AVAssetExportSession> AVAssetExportSession::make(const AVMutableComposition& asset, std::string_view presetName) {
    if (presetName != AVAssetExportPresetAppleM4A) return nullptr;
    // std::make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<AVAssetExportSession>(new AVAssetExportSession(asset));
}

AVAssetExportSession::~AVAssetExportSession() {
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

void AVAssetExportSession::exportAsynchronously(std::function<void()> completion) {
    {
        std::lock_guard lock(mutex_);
        // The test and the change to waiting share one lock, so two simultaneous calls cannot both
        // start a worker.
        if (status_ == AVAssetExportSessionStatus::waiting || status_ == AVAssetExportSessionStatus::exporting) return;
        status_ = AVAssetExportSessionStatus::waiting;
        error_.reset();
    }
    // A worker that has ended stays joinable until it is joined. Its status is already final here,
    // so this waits at most for the rest of its completion.
    if (worker_.joinable()) worker_.join();
    worker_ = std::jthread([this, completion = std::move(completion)](std::stop_token stop) { run(stop, completion); });
}

// This only asks for a stop. The status becomes cancelled when the renderer gives up with that
// code; a render that finishes first still ends as completed.
void AVAssetExportSession::cancelExport() { worker_.request_stop(); }

AVAssetExportSessionStatus AVAssetExportSession::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::optional<AVFoundationError> AVAssetExportSession::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void AVAssetExportSession::finish(AVAssetExportSessionStatus status, std::optional<AVFoundationError> error) {
    std::lock_guard lock(mutex_);
    status_ = status;
    error_ = std::move(error);
}

void AVAssetExportSession::run(std::stop_token stop, const std::function<void()>& completion) {
    {
        std::lock_guard lock(mutex_);
        status_ = AVAssetExportSessionStatus::exporting;
    }
    if (!outputURL_ || !outputURL_->isFileURL()) {
        finish(AVAssetExportSessionStatus::failed, AVFoundationError(Code::fileNotFound, "The export has no file location to write to"));
    } else if (outputFileType_ != AVFileTypeAppleM4A) {
        finish(AVAssetExportSessionStatus::failed,
               AVFoundationError(Code::unsupportedSettings, "The preset writes only the file type " + std::string(AVFileTypeAppleM4A)));
    } else {
        try {
            detail::CompositionRenderer(composition_).render(outputURL_->path(), stop);
            finish(AVAssetExportSessionStatus::completed, std::nullopt);
        } catch (const AVFoundationError& error) {
            // A stop arrives as an error too, so a cancelled session also has an error() to read.
            finish(error.code() == Code::cancelled ? AVAssetExportSessionStatus::cancelled : AVAssetExportSessionStatus::failed, error);
        } catch (const std::exception& error) {
            finish(AVAssetExportSessionStatus::failed, AVFoundationError(Code::unknown, error.what()));
        }
    }
    // finish() has released the lock by now, so the completion can call status() and error()
    // without deadlock.
    if (completion) completion();
}

}  // namespace platform::avfoundation
