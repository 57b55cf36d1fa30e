/*
 * Forwards appends and readiness checks to the writer that took the input, after testing its own
 * finished flag; without a writer both answer false.
 */
#include "platform/avfoundation/AVAssetWriterInput.h"

#include "platform/avfoundation/AVAssetWriter.h"

namespace platform::avfoundation {

AVAssetWriterInput::AVAssetWriterInput(AVMediaType mediaType, AudioFileSettings outputSettings)
    : mediaType_(mediaType), outputSettings_(std::move(outputSettings)) {}

bool AVAssetWriterInput::isReadyForMoreMediaData() const {
    return writer_ != nullptr && !finished_.load() && writer_->isReady(*this);
}

bool AVAssetWriterInput::append(const CMSampleBuffer& sampleBuffer) {
    if (writer_ == nullptr || finished_.load()) return false;
    return writer_->append(*this, sampleBuffer);
}

// Takes no lock, so the writer can call it while holding its own.
void AVAssetWriterInput::markAsFinished() { finished_.store(true); }

}  // namespace platform::avfoundation
