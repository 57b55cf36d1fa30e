#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/avfoundation/CMAudioFormatDescription.h"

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
// bytes, one after another). An immutable value; any thread may read it.
class CMSampleBuffer {
public:
    CMSampleBuffer(std::optional<CMAudioFormatDescription> formatDescription, CMItemCount numSamples,
                   std::vector<std::byte> data);
    // The frameLength frames of a PCM buffer, with its format's description.
    static CMSampleBuffer make(const AVAudioPCMBuffer& buffer);

    // nullptr when the buffer carries no format description.
    const CMAudioFormatDescription* formatDescription() const { return description_ ? &*description_ : nullptr; }
    CMItemCount numSamples() const { return numSamples_; }
    const std::vector<std::byte>& data() const { return data_; }

    // Copies frames [frameOffset, frameOffset + frameCount) into the start of the PCM
    // buffer's blocks (the platform's copy into an audio buffer list). The buffer must be in
    // the format the description gives and hold frameCount frames. Returns 0, or one of the
    // status codes above; frameLength is left alone.
    OSStatus copyPCMData(CMItemCount frameOffset, CMItemCount frameCount, AVAudioPCMBuffer& destination) const;

private:
    std::optional<CMAudioFormatDescription> description_;
    CMItemCount numSamples_ = 0;
    std::vector<std::byte> data_;
};

}  // namespace platform::avfoundation
