#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/avfoundation/AVAudioFormat.h"

namespace platform::avfoundation {

// A block of PCM audio in one format: room for frameCapacity frames, of which the first
// frameLength hold audio. Deinterleaved formats keep one block per channel, interleaved ones a
// single block; the channel-data accessors return one pointer per block (so an interleaved
// buffer gives one pointer), or nullptr when the buffer holds another sample type.
// A value type: copies own their samples. Not safe for concurrent writers.
class AVAudioPCMBuffer {
public:
    // No value for a format that is not PCM, a capacity of 0, or storage that cannot be had.
    static std::optional<AVAudioPCMBuffer> make(const AVAudioFormat& format, AVAudioFrameCount frameCapacity);
    // A buffer over memory the caller owns, without copying it (the platform's buffer-list
    // "no copy" form): `blocks` holds blockCount() pointers, each to room for frameCapacity
    // frames; frameLength starts at frameCapacity. The memory must outlive the buffer (and
    // whatever it is moved into). No value for a format that is not PCM, a capacity of 0 or
    // the wrong number of blocks.
    static std::optional<AVAudioPCMBuffer> makeNoCopy(const AVAudioFormat& format, std::vector<std::byte*> blocks,
                                                      AVAudioFrameCount frameCapacity);

    AVAudioPCMBuffer(const AVAudioPCMBuffer& other);
    AVAudioPCMBuffer& operator=(const AVAudioPCMBuffer& other);
    AVAudioPCMBuffer(AVAudioPCMBuffer&& other) noexcept;
    AVAudioPCMBuffer& operator=(AVAudioPCMBuffer&& other) noexcept;

    const AVAudioFormat& format() const { return format_; }
    AVAudioFrameCount frameCapacity() const { return frameCapacity_; }
    AVAudioFrameCount frameLength() const { return frameLength_; }
    // Clamped to the capacity.
    void setFrameLength(AVAudioFrameCount frames) { frameLength_ = frames < frameCapacity_ ? frames : frameCapacity_; }

    float* const* floatChannelData() const;
    double* const* doubleChannelData() const;
    std::int16_t* const* int16ChannelData() const;
    std::int32_t* const* int32ChannelData() const;

    // The raw blocks, for code that handles every sample type: blockCount() blocks of
    // frameCapacity × format().bytesPerFrame() bytes.
    unsigned blockCount() const { return format_.isInterleaved() ? 1u : format_.channelCount(); }
    std::byte* block(unsigned index) const { return blocks_[index]; }

    // Zeroes the frames from `start` to the capacity (silence in every sample type).
    void clear(AVAudioFrameCount start = 0);

private:
    AVAudioPCMBuffer(const AVAudioFormat& format, AVAudioFrameCount frameCapacity);
    void pointBlocks();
    void copyFrom(const AVAudioPCMBuffer& other);

    AVAudioFormat format_;
    AVAudioFrameCount frameCapacity_ = 0;
    AVAudioFrameCount frameLength_ = 0;
    std::vector<double> storage_;  // doubles keep every sample type aligned
    std::vector<std::byte*> blocks_;
    bool external_ = false;  // blocks_ point into the caller's memory, not storage_
};

}  // namespace platform::avfoundation
