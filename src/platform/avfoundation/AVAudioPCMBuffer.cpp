/*
 * Allocates, wraps, copies and moves blocks of PCM samples. Callers enter through make or
 * makeNoCopy, which check their arguments before the private constructor runs. blocks_ holds the
 * address of each block, either inside storage_ or in the caller's memory, and external_ records
 * which. Whatever changes storage_ must therefore keep blocks_ in step: copies rebuild the
 * pointers, moves carry them along.
 */
#include "platform/avfoundation/AVAudioPCMBuffer.h"

#include <cstring>
#include <new>

namespace platform::avfoundation {

namespace {
// Storage beyond this many bytes is refused rather than attempted (about 2 GiB).
constexpr std::uint64_t maximumBytes = std::uint64_t{1} << 31;
}

std::optional<AVAudioPCMBuffer> AVAudioPCMBuffer::make(const AVAudioFormat& format, AVAudioFrameCount frameCapacity) {
    if (!format.isPCM() || frameCapacity == 0) return std::nullopt;
    // Widened to 64 bits before multiplying: 2^30 frames of 4-byte stereo samples need 2^33 bytes,
    // which would wrap to 0 in 32 bits and pass the limit below.
    const std::uint64_t bytes = std::uint64_t{frameCapacity} * bytesPerSample(format.commonFormat()) * format.channelCount();
    if (bytes > maximumBytes) return std::nullopt;
    try {
        return AVAudioPCMBuffer(format, frameCapacity);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<AVAudioPCMBuffer> AVAudioPCMBuffer::makeNoCopy(const AVAudioFormat& format, std::vector<std::byte*> blocks,
                                                             AVAudioFrameCount frameCapacity) {
    if (!format.isPCM() || frameCapacity == 0) return std::nullopt;
    const unsigned expected = format.isInterleaved() ? 1u : format.channelCount();
    if (blocks.size() != expected) return std::nullopt;
    for (auto* b : blocks)
        if (b == nullptr) return std::nullopt;
    // Built with capacity 0 so that no sample storage is allocated; the real capacity and the
    // caller's pointers are put in afterwards.
    AVAudioPCMBuffer buffer(format, 0);
    buffer.frameCapacity_ = frameCapacity;
    buffer.frameLength_ = frameCapacity;
    buffer.blocks_ = std::move(blocks);
    buffer.external_ = true;
    return buffer;
}

AVAudioPCMBuffer::AVAudioPCMBuffer(const AVAudioFormat& format, AVAudioFrameCount frameCapacity)
    : format_(format), frameCapacity_(frameCapacity) {
    const std::size_t bytes = std::size_t{frameCapacity} * bytesPerSample(format.commonFormat()) * format.channelCount();
    // Rounds up to whole doubles: 10 bytes become (10 + 7) / 8 = 2 doubles, or 16 bytes. The fill
    // with 0.0 makes a new buffer start silent.
    storage_.assign((bytes + sizeof(double) - 1) / sizeof(double), 0.0);
    pointBlocks();
}

// Needs format_, frameCapacity_ and storage_ in their final state. Deinterleaved stereo with
// 4-byte samples and 4096 frames gets blocks at byte offsets 0 and 16384.
void AVAudioPCMBuffer::pointBlocks() {
    blocks_.clear();
    auto* base = reinterpret_cast<std::byte*>(storage_.data());
    const std::size_t blockBytes = std::size_t{frameCapacity_} * format_.bytesPerFrame();
    for (unsigned i = 0; i < blockCount(); ++i) blocks_.push_back(base + i * blockBytes);
}

void AVAudioPCMBuffer::copyFrom(const AVAudioPCMBuffer& other) {
    format_ = other.format_;
    frameCapacity_ = other.frameCapacity_;
    frameLength_ = other.frameLength_;
    external_ = false;
    if (!other.external_) {
        // The copied vector lives at a new address, so the pointers are worked out again; the
        // other buffer's would lead into its own storage.
        storage_ = other.storage_;
        pointBlocks();
        return;
    }
    // A copy of a buffer over the caller's memory owns its samples.
    const std::size_t blockBytes = std::size_t{frameCapacity_} * format_.bytesPerFrame();
    storage_.assign((blockBytes * other.blocks_.size() + sizeof(double) - 1) / sizeof(double), 0.0);
    pointBlocks();
    for (std::size_t b = 0; b < blocks_.size(); ++b) std::memcpy(blocks_[b], other.blocks_[b], blockBytes);
}

AVAudioPCMBuffer::AVAudioPCMBuffer(const AVAudioPCMBuffer& other) : format_(other.format_) { copyFrom(other); }

AVAudioPCMBuffer& AVAudioPCMBuffer::operator=(const AVAudioPCMBuffer& other) {
    // Without this check, a buffer over the caller's memory assigned to itself would lose its
    // blocks: copyFrom clears external_ before testing it on the source.
    if (this != &other) copyFrom(other);
    return *this;
}

// Moving a vector hands over its allocation, so pointers into storage_ stay valid. The source is
// left with capacity 0 and no blocks, which makes its channel accessors return nullptr.
AVAudioPCMBuffer::AVAudioPCMBuffer(AVAudioPCMBuffer&& other) noexcept
    : format_(other.format_), frameCapacity_(other.frameCapacity_), frameLength_(other.frameLength_),
      storage_(std::move(other.storage_)), blocks_(std::move(other.blocks_)), external_(other.external_) {
    other.frameCapacity_ = other.frameLength_ = 0;
    other.blocks_.clear();
}

AVAudioPCMBuffer& AVAudioPCMBuffer::operator=(AVAudioPCMBuffer&& other) noexcept {
    if (this != &other) {
        format_ = other.format_;
        frameCapacity_ = other.frameCapacity_;
        frameLength_ = other.frameLength_;
        storage_ = std::move(other.storage_);
        blocks_ = std::move(other.blocks_);
        external_ = other.external_;
        other.frameCapacity_ = other.frameLength_ = 0;
        other.blocks_.clear();
    }
    return *this;
}

float* const* AVAudioPCMBuffer::floatChannelData() const {
    if (format_.commonFormat() != AVAudioCommonFormat::pcmFormatFloat32 || blocks_.empty()) return nullptr;
    return reinterpret_cast<float* const*>(blocks_.data());
}

double* const* AVAudioPCMBuffer::doubleChannelData() const {
    if (format_.commonFormat() != AVAudioCommonFormat::pcmFormatFloat64 || blocks_.empty()) return nullptr;
    return reinterpret_cast<double* const*>(blocks_.data());
}

std::int16_t* const* AVAudioPCMBuffer::int16ChannelData() const {
    if (format_.commonFormat() != AVAudioCommonFormat::pcmFormatInt16 || blocks_.empty()) return nullptr;
    return reinterpret_cast<std::int16_t* const*>(blocks_.data());
}

std::int32_t* const* AVAudioPCMBuffer::int32ChannelData() const {
    if (format_.commonFormat() != AVAudioCommonFormat::pcmFormatInt32 || blocks_.empty()) return nullptr;
    return reinterpret_cast<std::int32_t* const*>(blocks_.data());
}

void AVAudioPCMBuffer::clear(AVAudioFrameCount start) {
    // Also keeps the unsigned subtraction below from wrapping. With capacity 4096 and start 1000,
    // 3096 frames are zeroed in each block; frameLength_ stays as it was.
    if (start >= frameCapacity_) return;
    const std::size_t frameBytes = format_.bytesPerFrame();
    for (auto* b : blocks_) std::memset(b + start * frameBytes, 0, (frameCapacity_ - start) * frameBytes);
}

}  // namespace platform::avfoundation
