/*
 * Holds PCM audio as one run of bytes and copies it in and out. captured() makes a timed buffer
 * without data and fills it through setDataBuffer(), while make() packs a PCM buffer's blocks one
 * after another. copyPCMData() reads that same layout back, using the buffer's full frame count as
 * the distance between blocks.
 */
#include "platform/avfoundation/CMSampleBuffer.h"

#include <cstring>

#include "platform/foundation/ContinuousClock.h"

namespace platform::avfoundation {

// A negative count becomes 0. The data's size is not checked against the count here; copyPCMData()
// does that before it reads.
CMSampleBuffer::CMSampleBuffer(std::optional<CMAudioFormatDescription> formatDescription, CMItemCount numSamples,
                               std::vector<std::byte> data)
    : description_(std::move(formatDescription)), numSamples_(numSamples < 0 ? 0 : numSamples), data_(std::move(data)) {}

CMSampleBuffer::CMSampleBuffer(std::optional<CMAudioFormatDescription> formatDescription, CMItemCount numSamples,
                               CMTime presentationTimeStamp, CMTime duration)
    : description_(std::move(formatDescription)),
      numSamples_(numSamples < 0 ? 0 : numSamples),
      dataReady_(false),
      presentationTimeStamp_(presentationTimeStamp),
      duration_(duration) {}

OSStatus CMSampleBuffer::setDataBuffer(std::vector<std::byte> data) {
    if (dataReady_) return kCMSampleBufferError_InvalidSampleData;
    const AudioStreamBasicDescription* stream = description_ ? description_->streamBasicDescription() : nullptr;
    // Without a stream description no size can be worked out, so data of any length is accepted.
    if (stream != nullptr) {
        const std::uint32_t blocks = (stream->mFormatFlags & kAudioFormatFlagIsNonInterleaved) != 0 ? stream->mChannelsPerFrame : 1;
        // 480 frames of stereo 32-bit float need 480 × 8 × 1 = 3840 bytes interleaved, or 480 × 4
        // × 2 = 3840 with a block per channel. Extra bytes are allowed.
        const std::size_t needed = static_cast<std::size_t>(numSamples_) * stream->mBytesPerFrame * blocks;
        if (data.size() < needed) return kCMSampleBufferError_InvalidSampleData;
    }
    data_ = std::move(data);
    dataReady_ = true;
    return 0;
}

std::optional<CMSampleBuffer> CMSampleBuffer::captured(const AudioStreamBasicDescription& format,
                                                      const std::byte* interleaved, std::size_t frames,
                                                      std::optional<std::chrono::nanoseconds> heardAt) {
    const auto rate = static_cast<std::int32_t>(format.mSampleRate);  // the fraction cut off
    // The whole rate is a timescale below, so a rate under 1 Hz, cut to 0, is refused here.
    if (frames < 1 || format.mBytesPerFrame == 0 || rate < 1 || interleaved == nullptr) return std::nullopt;
    const auto now = foundation::ContinuousClock::now();
    // Without a heard time, the fragment is taken to end now: 480 frames at 48000 Hz start 10 ms
    // earlier.
    const CMTime presentation =
        heardAt ? CMTime::make(heardAt->count(), 1'000'000'000)
                : CMTime::make(now.count(), 1'000'000'000) - CMTime::make(static_cast<std::int64_t>(frames), rate);
    CMSampleBuffer buffer(CMAudioFormatDescription(format), static_cast<CMItemCount>(frames), presentation,
                          CMTime::make(1, rate));
    const std::size_t bytes = frames * format.mBytesPerFrame;
    std::vector<std::byte> data(bytes);
    std::memcpy(data.data(), interleaved, bytes);
    // Fails for a non-interleaved format of two or more channels, because the bytes copied cover
    // just one block.
    if (buffer.setDataBuffer(std::move(data)) != 0) return std::nullopt;
    return buffer;
}

CMSampleBuffer CMSampleBuffer::make(const AVAudioPCMBuffer& buffer) {
    const AVAudioFormat& format = buffer.format();
    // Sized by frameLength, not capacity, so unused room in the PCM buffer is left out.
    const std::size_t blockBytes = std::size_t{buffer.frameLength()} * format.bytesPerFrame();
    std::vector<std::byte> data(blockBytes * buffer.blockCount());
    for (unsigned b = 0; b < buffer.blockCount(); ++b)
        if (blockBytes > 0) std::memcpy(data.data() + b * blockBytes, buffer.block(b), blockBytes);
    return CMSampleBuffer(CMAudioFormatDescription(format.streamDescription()), buffer.frameLength(), std::move(data));
}

OSStatus CMSampleBuffer::copyPCMData(CMItemCount frameOffset, CMItemCount frameCount, AVAudioPCMBuffer& destination) const {
    const AudioStreamBasicDescription* stream = description_ ? description_->streamBasicDescription() : nullptr;
    if (stream == nullptr) return kCMSampleBufferError_InvalidMediaFormat;
    const std::optional<AVAudioFormat> format = AVAudioFormat::make(*stream);
    // The bytes are copied as they are, with no conversion, so the two formats must be equal.
    if (!format || *format != destination.format()) return kCMSampleBufferError_InvalidMediaFormat;
    if (frameOffset < 0 || frameCount < 0 || frameOffset + frameCount > numSamples_)
        return kCMSampleBufferError_SampleIndexOutOfRange;
    if (frameCount > static_cast<CMItemCount>(destination.frameCapacity())) return kCMSampleBufferError_ArrayTooSmall;
    const std::size_t frameBytes = format->bytesPerFrame();
    // Blocks are spaced by all the frames held, not by frameCount. With 480 mono-block frames of 4
    // bytes, the second channel starts at byte 1920, and its frame 100 at 2320.
    const std::size_t blockBytes = static_cast<std::size_t>(numSamples_) * frameBytes;
    const unsigned blocks = destination.blockCount();
    // Also turns away a buffer that has frames but has not been given its data yet.
    if (data_.size() < blockBytes * blocks) return kCMSampleBufferError_InvalidSampleData;
    const std::size_t bytes = static_cast<std::size_t>(frameCount) * frameBytes;
    if (bytes == 0) return 0;
    for (unsigned b = 0; b < blocks; ++b)
        std::memcpy(destination.block(b), data_.data() + b * blockBytes + static_cast<std::size_t>(frameOffset) * frameBytes,
                    bytes);
    return 0;
}

}  // namespace platform::avfoundation
