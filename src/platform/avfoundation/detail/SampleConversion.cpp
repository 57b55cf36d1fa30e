/*
 * Copies PCM frames between buffers that may differ in sample type and in interleaving, and
 * reverses the byte order of samples in place. convertFrames() picks the source type at run time,
 * convertFrom() the destination type, and convertTyped() then walks the channels with both types
 * fixed at compile time, calling convertSample() per value. A plain memory copy replaces that loop
 * when type and spacing already agree. The functions keep no state, and the caller answers for
 * offsets and frame counts staying within both buffers.
 */
#include "platform/avfoundation/detail/SampleConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform::avfoundation::detail {

namespace {

// Converts one sample, with the branch chosen at compile time. Between integers the value moves by
// whole bytes: int16 1 becomes int32 65536, and int32 65535 becomes int16 0, as narrowing drops
// the low bits without rounding.
template <typename To, typename From>
To convertSample(From value) {
    if constexpr (std::is_same_v<To, From>) {
        return value;
    } else if constexpr (std::is_floating_point_v<From> && std::is_floating_point_v<To>) {
        return static_cast<To>(value);
    } else if constexpr (std::is_integral_v<From> && std::is_floating_point_v<To>) {
        // For int16 the divisor is 32768, so -32768 gives -1.0 and 16384 gives 0.5, while 32767
        // stays just below 1.0.
        constexpr double scale = 1.0 / static_cast<double>(std::uint64_t{1} << (sizeof(From) * 8 - 1));
        return static_cast<To>(static_cast<double>(value) * scale);
    } else if constexpr (std::is_floating_point_v<From> && std::is_integral_v<To>) {
        // The arithmetic is done in double because a float cannot hold the int32 limit 2147483647
        // exactly.
        constexpr double scale = static_cast<double>(std::uint64_t{1} << (sizeof(To) * 8 - 1));
        const double scaled = static_cast<double>(value) * scale;
        // NaN would pass through the clamp, and casting it to an integer is undefined.
        if (std::isnan(scaled)) return 0;
        // The range is lopsided, as in two's complement: for int16, 1.0 scales to 32768 and is
        // clipped to 32767, while -1.0 gives -32768 unclipped.
        const double clipped = std::clamp(std::nearbyint(scaled), -scale, scale - 1.0);
        return static_cast<To>(clipped);
    } else {
        // Integer to integer: shift by the difference in width.
        if constexpr (sizeof(To) > sizeof(From))
            return static_cast<To>(static_cast<To>(value) * (To{1} << ((sizeof(To) - sizeof(From)) * 8)));
        else
            return static_cast<To>(value >> ((sizeof(From) - sizeof(To)) * 8));
    }
}

// Works channel by channel so that one loop serves all four combinations of interleaved and
// separate layouts.
template <typename From, typename To>
void convertTyped(const AVAudioPCMBuffer& source, AVAudioFrameCount sourceOffset, AVAudioPCMBuffer& destination,
                  AVAudioFrameCount destinationOffset, AVAudioFrameCount frames) {
    const unsigned channels = source.format().channelCount();
    const bool sourceInterleaved = source.format().isInterleaved();
    const bool destinationInterleaved = destination.format().isInterleaved();
    // The stride is the distance between two samples of one channel: the channel count when
    // interleaved, otherwise 1.
    const std::size_t sourceStride = sourceInterleaved ? channels : 1;
    const std::size_t destinationStride = destinationInterleaved ? channels : 1;
    for (unsigned c = 0; c < channels; ++c) {
        // Interleaved data sits in block 0 with channel c starting c samples in. For stereo at
        // offset 10, channel 1 starts at sample 21 and continues with 23, 25 and so on.
        const From* in = reinterpret_cast<const From*>(source.block(sourceInterleaved ? 0 : c)) +
                         std::size_t{sourceOffset} * sourceStride + (sourceInterleaved ? c : 0);
        To* out = reinterpret_cast<To*>(destination.block(destinationInterleaved ? 0 : c)) +
                  std::size_t{destinationOffset} * destinationStride + (destinationInterleaved ? c : 0);
        if constexpr (std::is_same_v<From, To>) {
            // Equal types alone are not enough: samples of a channel must also be adjacent on both
            // sides. Interleaved mono qualifies too. The ranges must not overlap.
            if (sourceStride == 1 && destinationStride == 1) {
                std::memcpy(out, in, std::size_t{frames} * sizeof(To));
                continue;
            }
        }
        for (AVAudioFrameCount i = 0; i < frames; ++i) out[i * destinationStride] = convertSample<To>(in[i * sourceStride]);
    }
}

template <typename From>
void convertFrom(const AVAudioPCMBuffer& source, AVAudioFrameCount sourceOffset, AVAudioPCMBuffer& destination,
                 AVAudioFrameCount destinationOffset, AVAudioFrameCount frames) {
    switch (destination.format().commonFormat()) {
        case AVAudioCommonFormat::pcmFormatFloat32:
            return convertTyped<From, float>(source, sourceOffset, destination, destinationOffset, frames);
        case AVAudioCommonFormat::pcmFormatFloat64:
            return convertTyped<From, double>(source, sourceOffset, destination, destinationOffset, frames);
        case AVAudioCommonFormat::pcmFormatInt16:
            return convertTyped<From, std::int16_t>(source, sourceOffset, destination, destinationOffset, frames);
        case AVAudioCommonFormat::pcmFormatInt32:
            return convertTyped<From, std::int32_t>(source, sourceOffset, destination, destinationOffset, frames);
        case AVAudioCommonFormat::otherFormat: return;
    }
}

}  // namespace

void convertFrames(const AVAudioPCMBuffer& source, AVAudioFrameCount sourceOffset, AVAudioPCMBuffer& destination,
                   AVAudioFrameCount destinationOffset, AVAudioFrameCount frames) {
    // A channel count mismatch copies nothing and reports nothing, so callers have to match the
    // counts beforehand. The same holds for otherFormat on either side.
    if (frames == 0 || source.format().channelCount() != destination.format().channelCount()) return;
    switch (source.format().commonFormat()) {
        case AVAudioCommonFormat::pcmFormatFloat32:
            return convertFrom<float>(source, sourceOffset, destination, destinationOffset, frames);
        case AVAudioCommonFormat::pcmFormatFloat64:
            return convertFrom<double>(source, sourceOffset, destination, destinationOffset, frames);
        case AVAudioCommonFormat::pcmFormatInt16:
            return convertFrom<std::int16_t>(source, sourceOffset, destination, destinationOffset, frames);
        case AVAudioCommonFormat::pcmFormatInt32:
            return convertFrom<std::int32_t>(source, sourceOffset, destination, destinationOffset, frames);
        case AVAudioCommonFormat::otherFormat: return;
    }
}

void swapBytes(AVAudioPCMBuffer& buffer, AVAudioFrameCount frames) {
    const unsigned width = bytesPerSample(buffer.format().commonFormat());
    // For 100 stereo frames, an interleaved buffer has 200 samples in its one block, and a
    // separate layout has 100 in each block.
    const std::size_t samplesPerBlock = std::size_t{frames} * (buffer.format().isInterleaved() ? buffer.format().channelCount() : 1);
    for (unsigned b = 0; b < buffer.blockCount(); ++b) {
        std::byte* p = buffer.block(b);
        // Reversing the bytes of a sample swaps its order either way, so a second call restores
        // the data.
        for (std::size_t i = 0; i < samplesPerBlock; ++i, p += width) std::reverse(p, p + width);
    }
}

}  // namespace platform::avfoundation::detail
