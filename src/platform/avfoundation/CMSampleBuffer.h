#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/avfoundation/CMAudioFormatDescription.h"
#include "platform/avfoundation/CMTime.h"

namespace platform::avfoundation {

using OSStatus = std::int32_t;
using CMItemCount = std::int64_t;

// Status codes of the sample-buffer calls (the values are the platform's).
inline constexpr OSStatus kCMSampleBufferError_SampleIndexOutOfRange = -12734;
inline constexpr OSStatus kCMSampleBufferError_ArrayTooSmall = -12737;
inline constexpr OSStatus kCMSampleBufferError_InvalidSampleData = -12742;
inline constexpr OSStatus kCMSampleBufferError_InvalidMediaFormat = -12743;

// A media sample buffer of audio, as capture delivers it: a format description and
// numSamples frames of PCM bytes in the layout the description gives (one block for
// interleaved audio, else one block per channel, each block numSamples × mBytesPerFrame
// bytes, one after another), with the time of its first frame and the duration of one
// frame. A buffer made without data is not ready until setDataBuffer() hands it its bytes
// (capture makes the buffer first, then copies the audio in). Any thread may read it; only
// its maker changes it.
class CMSampleBuffer {
public:
    // A ready buffer; its times are invalid.
    CMSampleBuffer(std::optional<CMAudioFormatDescription> formatDescription, CMItemCount numSamples,
                   std::vector<std::byte> data);
    // A buffer without data (not ready), timed: the first frame at `presentationTimeStamp`,
    // each frame lasting `duration`.
    CMSampleBuffer(std::optional<CMAudioFormatDescription> formatDescription, CMItemCount numSamples,
                   CMTime presentationTimeStamp, CMTime duration);
    // A fragment of interleaved audio just received from capture: made without data, timed
    // on the continuous clock (its first frame at `heardAt` when the audio server told when
    // it was heard, else `frames` frames before now; each frame lasting 1 / the whole sample
    // rate), then given a copy of the bytes. None when there is not one whole frame or the
    // description has no rate or frame size.
    static std::optional<CMSampleBuffer> captured(const AudioStreamBasicDescription& format, const std::byte* interleaved,
                                                  std::size_t frames,
                                                  std::optional<std::chrono::nanoseconds> heardAt = std::nullopt);
    // The frameLength frames of a PCM buffer, with its format's description.
    static CMSampleBuffer make(const AVAudioPCMBuffer& buffer);

    // nullptr when the buffer carries no format description.
    const CMAudioFormatDescription* formatDescription() const { return description_ ? &*description_ : nullptr; }
    CMItemCount numSamples() const { return numSamples_; }
    const std::vector<std::byte>& data() const { return data_; }
    bool dataIsReady() const { return dataReady_; }
    CMTime presentationTimeStamp() const { return presentationTimeStamp_; }
    CMTime duration() const { return duration_; }

    // Gives a buffer made without data its bytes (the platform's copy of an audio buffer
    // list into the buffer) and makes it ready. Returns 0; kCMSampleBufferError_InvalidSampleData
    // when it is ready already or the bytes are fewer than its frames need (it stays as it was).
    OSStatus setDataBuffer(std::vector<std::byte> data);

    // Copies frames [frameOffset, frameOffset + frameCount) into the start of the PCM
    // buffer's blocks (the platform's copy into an audio buffer list). The buffer must be in
    // the format the description gives and hold frameCount frames. Returns 0, or one of the
    // status codes above; frameLength is left alone.
    OSStatus copyPCMData(CMItemCount frameOffset, CMItemCount frameCount, AVAudioPCMBuffer& destination) const;

private:
    std::optional<CMAudioFormatDescription> description_;
    CMItemCount numSamples_ = 0;
    std::vector<std::byte> data_;
    bool dataReady_ = true;
    CMTime presentationTimeStamp_;
    CMTime duration_;
};

}  // namespace platform::avfoundation
