#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/avfoundation/AVAudioCommonFormat.h"
#include "platform/avfoundation/AudioStreamBasicDescription.h"

namespace platform::avfoundation {

using AVAudioChannelCount = std::uint32_t;
using AVAudioFrameCount = std::uint32_t;
using AVAudioFramePosition = std::int64_t;

// The shape of audio: sample type, rate in Hz, channel count and whether the channels are
// interleaved in one block or kept in one block each. The "standard" format is 32-bit float,
// deinterleaved. A value type; equal formats describe interchangeable buffers.
class AVAudioFormat {
public:
    static constexpr AVAudioChannelCount maximumChannelCount = 64;

    // No value when the rate is not a finite number above 0 or the channel count is 0 or
    // above maximumChannelCount (the platform's initialiser fails the same way).
    static std::optional<AVAudioFormat> make(AVAudioCommonFormat commonFormat, double sampleRate,
                                             AVAudioChannelCount channels, bool interleaved);
    static std::optional<AVAudioFormat> standard(double sampleRate, AVAudioChannelCount channels);
    // The format a stream description gives. Linear PCM only, in native (little-endian) byte
    // order, one frame per packet, as 32- or 64-bit float or 16- or 32-bit signed integers;
    // sizes given as 0 are taken as meant. Anything else gives no value.
    static std::optional<AVAudioFormat> make(const AudioStreamBasicDescription& description);

    AVAudioCommonFormat commonFormat() const { return commonFormat_; }
    double sampleRate() const { return sampleRate_; }
    AVAudioChannelCount channelCount() const { return channelCount_; }
    bool isInterleaved() const { return interleaved_; }
    bool isStandard() const {
        return commonFormat_ == AVAudioCommonFormat::pcmFormatFloat32 && !interleaved_;
    }
    bool isPCM() const { return commonFormat_ != AVAudioCommonFormat::otherFormat; }
    // Bytes of one frame in one block: all channels when interleaved, one channel otherwise.
    unsigned bytesPerFrame() const;
    // The stream description of this format (packed linear PCM).
    AudioStreamBasicDescription streamDescription() const;
    // For messages: "2 ch, 48000 Hz, Float32, deinterleaved".
    std::string description() const;

    bool operator==(const AVAudioFormat&) const = default;

private:
    AVAudioFormat(AVAudioCommonFormat commonFormat, double sampleRate, AVAudioChannelCount channels,
                  bool interleaved)
        : commonFormat_(commonFormat), sampleRate_(sampleRate), channelCount_(channels), interleaved_(interleaved) {}

    AVAudioCommonFormat commonFormat_;
    double sampleRate_;
    AVAudioChannelCount channelCount_;
    bool interleaved_;
};

}  // namespace platform::avfoundation
