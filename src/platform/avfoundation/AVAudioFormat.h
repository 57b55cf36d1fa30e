#pragma once

#include <cstdint>
#include <optional>

#include "platform/avfoundation/AVAudioCommonFormat.h"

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
