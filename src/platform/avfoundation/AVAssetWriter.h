#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/avfoundation/AVAssetWriterInput.h"
#include "platform/avfoundation/AVAssetWriterStatus.h"
#include "platform/avfoundation/AVAudioConverter.h"
#include "platform/avfoundation/AVAudioFile.h"
#include "platform/avfoundation/AVFileType.h"
#include "platform/avfoundation/AVFoundationError.h"
#include "platform/avfoundation/CMTime.h"
#include "platform/foundation/Url.h"

namespace platform::avfoundation {

// Writes timed sample buffers into one audio file: a CAF of linear PCM in its one audio
// input's output settings, through the CAF writer (readable up to the last whole frame if
// the program dies while writing). Buffers in any PCM format, rate or channel count are
// converted on the way (AVAudioConverter).
//
// The file is made by startWriting() and begins with the first buffer appended after
// startSession(); the buffers' own times are not used to place them, so a gap in the
// capture is not filled with silence. A failed writer keeps its error and takes nothing more.
//
// Any thread may call it; one lock serialises appends, status reads and finishing.
class AVAssetWriter {
public:
    // Throws AVFoundationError: fileNotFound (not a file URL).
    AVAssetWriter(const foundation::Url& outputURL, AVFileType fileType);
    ~AVAssetWriter();
    AVAssetWriter(const AVAssetWriter&) = delete;
    AVAssetWriter& operator=(const AVAssetWriter&) = delete;

    const foundation::Url& outputURL() const { return url_; }
    AVFileType outputFileType() const { return fileType_; }

    // Only before writing starts, only one input, and only audio in linear PCM settings a
    // CAF can hold.
    bool canAddInput(const AVAssetWriterInput& input) const;
    // Throws AVFoundationError (unsupportedSettings) when canAddInput answers no.
    void addInput(const std::shared_ptr<AVAssetWriterInput>& input);

    // Creates (or replaces) the file. False, with the writer failed, when it cannot be made
    // or there is no input; false without a change when the status is not unknown.
    bool startWriting();
    // The time of the first sample the file holds; appends before it are refused.
    void startSession(CMTime startTime);
    AVAssetWriterStatus status() const;
    std::optional<AVFoundationError> error() const;

    // Marks the input finished, writes what the converter still holds and finishes the file;
    // the status is then completed, or failed when the file could not be finished. Returns
    // when done. Does nothing unless the status is writing.
    void finishWriting();
    // Stops writing and removes the file; the status becomes cancelled.
    void cancelWriting();

private:
    friend class AVAssetWriterInput;

    bool append(const AVAssetWriterInput& input, const CMSampleBuffer& buffer);
    bool isReady(const AVAssetWriterInput& input) const;
    void writeConverted(const AVAudioPCMBuffer& buffer, bool endOfStream);
    void failLocked(const AVFoundationError& error);

    foundation::Url url_;
    AVFileType fileType_;
    std::vector<std::shared_ptr<AVAssetWriterInput>> inputs_;
    mutable std::mutex mutex_;  // guards everything below
    AVAssetWriterStatus status_ = AVAssetWriterStatus::unknown;
    std::optional<AVFoundationError> error_;
    std::optional<CMTime> sessionStart_;
    std::optional<AVAudioFile> file_;
    std::optional<AVAudioConverter> converter_;  // for the format of the latest buffers
    std::optional<AVAudioPCMBuffer> converted_;
};

}  // namespace platform::avfoundation
