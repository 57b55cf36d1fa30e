#pragma once

#include <cstddef>

#include "platform/avfoundation/AVAudioFormat.h"

struct soxr;

namespace platform::avfoundation {

// Streaming sample-rate conversion of deinterleaved 32-bit float audio (libsoxr). The output
// is aligned with the input (no leading delay): n input frames become about
// n × outputRate / inputRate output frames once flushed.
class SampleRateConverter {
public:
    enum class Quality {
        quick = 1,
        high = 2,  // 20-bit precision: the default, ample for speech
    };

    // Throws AVFoundationError (unsupportedSettings) for rates that are not finite numbers
    // above 0 or a channel count outside 1...AVAudioFormat::maximumChannelCount.
    SampleRateConverter(double inputRate, double outputRate, AVAudioChannelCount channels, Quality quality = Quality::high);
    ~SampleRateConverter();
    SampleRateConverter(const SampleRateConverter&) = delete;
    SampleRateConverter& operator=(const SampleRateConverter&) = delete;

    // Takes up to inputFrames frames (one pointer per channel) and writes up to outputCapacity
    // frames; `inputUsed` tells how many input frames were taken. Pass input = nullptr once
    // the input has ended: each call then gives what is left, 0 when everything is out.
    // Returns the number of output frames written. Throws AVFoundationError (unknown) when
    // the converter fails.
    std::size_t process(const float* const* input, std::size_t inputFrames, std::size_t& inputUsed, float* const* output,
                        std::size_t outputCapacity);

    double inputRate() const { return inputRate_; }
    double outputRate() const { return outputRate_; }

private:
    soxr* converter_ = nullptr;
    double inputRate_;
    double outputRate_;
    AVAudioChannelCount channels_;
};

}  // namespace platform::avfoundation
