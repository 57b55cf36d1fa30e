#include "platform/avfoundation/AVAudioFormat.h"

#include <cmath>

namespace platform::avfoundation {

std::optional<AVAudioFormat> AVAudioFormat::make(AVAudioCommonFormat commonFormat, double sampleRate,
                                                 AVAudioChannelCount channels, bool interleaved) {
    if (!std::isfinite(sampleRate) || sampleRate <= 0 || channels == 0 || channels > maximumChannelCount)
        return std::nullopt;
    return AVAudioFormat(commonFormat, sampleRate, channels, interleaved);
}

std::optional<AVAudioFormat> AVAudioFormat::standard(double sampleRate, AVAudioChannelCount channels) {
    return make(AVAudioCommonFormat::pcmFormatFloat32, sampleRate, channels, false);
}

unsigned AVAudioFormat::bytesPerFrame() const {
    return bytesPerSample(commonFormat_) * (interleaved_ ? channelCount_ : 1);
}

}  // namespace platform::avfoundation
