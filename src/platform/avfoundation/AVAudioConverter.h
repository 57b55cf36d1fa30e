#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/avfoundation/AVAudioConverterInputStatus.h"
#include "platform/avfoundation/AVAudioConverterOutputStatus.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/avfoundation/AVAudioQuality.h"
#include "platform/avfoundation/AVFoundationError.h"
#include "platform/avfoundation/AVSampleRateConverterAlgorithm.h"

namespace platform::avfoundation {

class SampleRateConverter;

using AVAudioPacketCount = std::uint32_t;

// Supplies input to a conversion. It is asked for about `packets` frames (a hint only; any
// number may be handed over) and sets `status`. With haveData it returns a buffer in the
// converter's input format; the converter reads its frameLength frames from it and keeps
// the pointer until all of them are used, so the buffer must stay untouched and alive until
// the block is called again or the converter goes away. With noDataNow or endOfStream it
// returns nullptr. The block may be called on the converting thread only.
using AVAudioConverterInputBlock = std::function<const AVAudioPCMBuffer*(AVAudioPacketCount packets, AVAudioConverterInputStatus& status)>;

// Converts PCM audio from one format to another: sample type, interleaving, channel count
// and rate (rates through libsoxr; output aligned with the input, no leading delay).
//
// Channels: to one channel, all input channels are averaged (so a stereo call keeps both
// sides); from one channel, it is copied to every output channel; otherwise channel i goes
// to channel i and extra output channels are silent.
//
// One converter serves one stream: after endOfStream it reports endOfStream again until
// reset() makes it ready for the next. Set the algorithm and quality before the first
// conversion of a stream. One thread at a time.
class AVAudioConverter {
public:
    // No value when either format is not PCM.
    static std::optional<AVAudioConverter> make(const AVAudioFormat& inputFormat, const AVAudioFormat& outputFormat);

    AVAudioConverter(AVAudioConverter&&) noexcept;
    AVAudioConverter& operator=(AVAudioConverter&&) noexcept;
    ~AVAudioConverter();

    const AVAudioFormat& inputFormat() const { return input_; }
    const AVAudioFormat& outputFormat() const { return output_; }

    // Kept for callers that set it; every algorithm uses the same filter here.
    AVSampleRateConverterAlgorithm sampleRateConverterAlgorithm() const { return algorithm_; }
    void setSampleRateConverterAlgorithm(AVSampleRateConverterAlgorithm algorithm) { algorithm_ = algorithm; }
    // AVAudioQuality::min … max; below medium gives a quick, lower-precision filter.
    int sampleRateConverterQuality() const { return quality_; }
    void setSampleRateConverterQuality(int quality) { quality_ = quality; }

    // Fills `outputBuffer` (in the output format) from its start up to its capacity, asking
    // the input block for input as needed, and sets its frameLength. On `error` the reason is
    // in `outError` (an invalid buffer format, a buffer that cannot be had, a failing rate
    // converter); otherwise outError is cleared. Exceptions of the input block pass through.
    AVAudioConverterOutputStatus convert(AVAudioPCMBuffer& outputBuffer, std::optional<AVFoundationError>& outError,
                                         const AVAudioConverterInputBlock& inputBlock);

    // Forgets the stream: pending input, the filter's history and the end of the stream.
    void reset();

private:
    AVAudioConverter(const AVAudioFormat& input, const AVAudioFormat& output);
    // Makes the handed-over buffer the pending input, in float at the output's channel count.
    void takeInput(const AVAudioPCMBuffer& buffer);

    AVAudioFormat input_;
    AVAudioFormat output_;
    AVSampleRateConverterAlgorithm algorithm_ = AVSampleRateConverterAlgorithm::normal;
    int quality_ = AVAudioQuality::high;
    std::unique_ptr<SampleRateConverter> resampler_;

    // The input being converted: one pointer per output channel, frames left from `offset`.
    std::vector<const float*> pending_;
    AVAudioFrameCount pendingFrames_ = 0;
    AVAudioFrameCount pendingOffset_ = 0;
    std::optional<AVAudioPCMBuffer> floatInput_;  // input in float, input channels
    std::optional<AVAudioPCMBuffer> mixedInput_;  // input in float, output channels
    std::optional<AVAudioPCMBuffer> floatOutput_;  // output in float, when the output format is not
    bool inputEnded_ = false;
    bool finished_ = false;
};

}  // namespace platform::avfoundation
