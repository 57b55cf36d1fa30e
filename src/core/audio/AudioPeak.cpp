/*
 * Scans an audio file block by block through one reused buffer and keeps the largest absolute
 * sample value over all channels. It ends at the first empty read or once the peak reaches the
 * caller's threshold.
 */
#include "core/audio/AudioPeak.h"

#include <cmath>

#include "platform/avfoundation/AVAudioFile.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"

namespace mirelo {

namespace {

constexpr platform::avfoundation::AVAudioFrameCount blockFrames = 8192;

}  // namespace

std::optional<float> AudioPeak::of(const platform::foundation::Url& file, float enough) {
    try {
        auto audio = platform::avfoundation::AVAudioFile::forReading(file);
        auto buffer = platform::avfoundation::AVAudioPCMBuffer::make(audio.processingFormat(), blockFrames);
        if (!buffer) return std::nullopt;
        const unsigned channels = audio.processingFormat().channelCount();
        float peak = 0;
        while (true) {
            audio.read(*buffer);
            const auto frames = buffer->frameLength();
            if (frames == 0) return peak;
            float* const* samples = buffer->floatChannelData();
            if (!samples) return std::nullopt;
            for (unsigned channel = 0; channel < channels; ++channel)
                for (platform::avfoundation::AVAudioFrameCount frame = 0; frame < frames; ++frame) {
                    const float magnitude = std::fabs(samples[channel][frame]);
                    if (magnitude > peak) peak = magnitude;  // a NaN never counts as sound
                }
            // Tested after a whole block, so the result can exceed the first sample that reached
            // enough: with enough 0.1, a block holding 0.1 and later 0.7 returns 0.7. A result at
            // or above enough is therefore only a lower bound for the whole file.
            if (peak >= enough) return peak;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace mirelo
