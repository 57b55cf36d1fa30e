#pragma once

#include <cstdint>

#include "platform/avfoundation/AudioFormatID.h"

namespace platform::avfoundation {

// The flag bits of AudioStreamBasicDescription::mFormatFlags for linear PCM.
inline constexpr std::uint32_t kAudioFormatFlagIsFloat = 1u << 0;
inline constexpr std::uint32_t kAudioFormatFlagIsBigEndian = 1u << 1;
inline constexpr std::uint32_t kAudioFormatFlagIsSignedInteger = 1u << 2;
inline constexpr std::uint32_t kAudioFormatFlagIsPacked = 1u << 3;
inline constexpr std::uint32_t kAudioFormatFlagIsNonInterleaved = 1u << 5;

// The plain description of a stream of audio that media sample buffers carry: rate, sample
// type (format ID and flags), sizes and channel count. For linear PCM a packet is one frame;
// with kAudioFormatFlagIsNonInterleaved the byte and frame sizes describe one channel.
struct AudioStreamBasicDescription {
    double mSampleRate = 0;
    AudioFormatID mFormatID = AudioFormatID::linearPCM;
    std::uint32_t mFormatFlags = 0;
    std::uint32_t mBytesPerPacket = 0;
    std::uint32_t mFramesPerPacket = 0;
    std::uint32_t mBytesPerFrame = 0;
    std::uint32_t mChannelsPerFrame = 0;
    std::uint32_t mBitsPerChannel = 0;

    bool operator==(const AudioStreamBasicDescription&) const = default;
};

}  // namespace platform::avfoundation
