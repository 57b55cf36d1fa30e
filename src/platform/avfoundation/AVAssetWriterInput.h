#pragma once

#include <atomic>

#include "platform/avfoundation/AVMediaType.h"
#include "platform/avfoundation/AudioFileSettings.h"
#include "platform/avfoundation/CMSampleBuffer.h"

namespace platform::avfoundation {

class AVAssetWriter;

// One track of an asset writer: the media type it takes and the settings its samples are
// written in. Buffers of any PCM format are appended as they come; the writer converts them.
//
// It belongs to the writer it was added to, which must outlive every call on it. Any thread
// may call it; the writer serialises the work.
class AVAssetWriterInput {
public:
    AVAssetWriterInput(AVMediaType mediaType, AudioFileSettings outputSettings);
    AVAssetWriterInput(const AVAssetWriterInput&) = delete;
    AVAssetWriterInput& operator=(const AVAssetWriterInput&) = delete;

    AVMediaType mediaType() const { return mediaType_; }
    const AudioFileSettings& outputSettings() const { return outputSettings_; }
    // Capture hands buffers over as they happen and never waits; it is only recorded here,
    // since appending never blocks on anything but the file.
    bool expectsMediaDataInRealTime() const { return realTime_; }
    void setExpectsMediaDataInRealTime(bool realTime) { realTime_ = realTime; }

    // True while its writer is writing, its session has started and the input is not
    // finished: an append now is taken at once.
    bool isReadyForMoreMediaData() const;
    // Writes the buffer's frames after those appended before. False when the input is not
    // ready or the buffer's data is not; a buffer that cannot be converted or written fails
    // the writer (false; its error says why).
    bool append(const CMSampleBuffer& sampleBuffer);
    // No more buffers; later appends answer false.
    void markAsFinished();
    bool isFinished() const { return finished_.load(); }

private:
    friend class AVAssetWriter;

    AVMediaType mediaType_;
    AudioFileSettings outputSettings_;
    bool realTime_ = false;
    std::atomic<bool> finished_{false};
    AVAssetWriter* writer_ = nullptr;  // set once by AVAssetWriter::addInput
};

}  // namespace platform::avfoundation
