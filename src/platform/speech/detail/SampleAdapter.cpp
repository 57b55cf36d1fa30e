/*
 * Turns incoming PCM buffers into the target's 16-bit samples and appends them to the caller's
 * vector. Buffers already in the target format are copied directly; others go through a converter
 * that lives across calls, so flush() belongs after the last convert() to collect what it still
 * holds.
 */
#include "platform/speech/detail/SampleAdapter.h"

#include <cmath>

namespace platform::speech::detail {

using avfoundation::AVAudioConverter;
using avfoundation::AVAudioConverterInputStatus;
using avfoundation::AVAudioConverterOutputStatus;
using avfoundation::AVAudioFrameCount;
using avfoundation::AVAudioPCMBuffer;
using avfoundation::AVFoundationError;

SampleAdapter::SampleAdapter(avfoundation::AVAudioFormat target) : target_(std::move(target)) {}

void SampleAdapter::convert(const AVAudioPCMBuffer& buffer, std::vector<std::int16_t>& out) {
    if (buffer.frameLength() == 0) return;
    if (buffer.format() == target_) {
        const std::int16_t* samples = buffer.int16ChannelData()[0];
        out.insert(out.end(), samples, samples + buffer.frameLength());
        return;
    }
    if (!converter_ || converter_->inputFormat() != buffer.format()) {
        converter_ = AVAudioConverter::make(buffer.format(), target_);
        if (!converter_) return;
    }
    drain(&buffer, out);
}

void SampleAdapter::flush(std::vector<std::int16_t>& out) {
    // There is no converter if every buffer so far was already in the target format, and then
    // nothing is held back.
    if (converter_) drain(nullptr, out);
}

// Runs the converter until it has no more output; a null `input` means the audio is over.
void SampleAdapter::drain(const AVAudioPCMBuffer* input, std::vector<std::int16_t>& out) {
    const double ratio = input ? target_.sampleRate() / input->format().sampleRate() : 1.0;
    // Room for the resampled length plus 64 spare frames: 1,000 frames from 32 kHz to 16 kHz give
    // 500 + 64 = 564. A flush uses 4,096 + 64. A short estimate loses nothing, as the loop below
    // goes round again.
    const auto capacity =
        static_cast<AVAudioFrameCount>(std::floor(ratio * (input ? input->frameLength() : 4096))) + 64;
    auto output = AVAudioPCMBuffer::make(target_, capacity);
    if (!output) return;
    bool handedOver = false;
    for (;;) {
        std::optional<AVFoundationError> error;
        const auto status = converter_->convert(
            *output, error, [&](avfoundation::AVAudioPacketCount, AVAudioConverterInputStatus& inputStatus) {
                if (!input) {
                    inputStatus = AVAudioConverterInputStatus::endOfStream;
                    return static_cast<const AVAudioPCMBuffer*>(nullptr);
                }
                // The converter may ask for input more than once per call. Without this flag it
                // would get the same buffer again and repeat its audio; noDataNow, unlike
                // endOfStream, leaves the stream open for the next buffer.
                if (handedOver) {
                    inputStatus = AVAudioConverterInputStatus::noDataNow;
                    return static_cast<const AVAudioPCMBuffer*>(nullptr);
                }
                handedOver = true;
                inputStatus = AVAudioConverterInputStatus::haveData;
                return input;
            });
        // Samples appended by earlier rounds stay in `out`.
        if (status == AVAudioConverterOutputStatus::error) return;
        const std::int16_t* samples = output->int16ChannelData()[0];
        out.insert(out.end(), samples, samples + output->frameLength());
        // A full output buffer means more is waiting; any other status means all is out.
        if (status != AVAudioConverterOutputStatus::haveData || output->frameLength() == 0) return;
    }
}

}  // namespace platform::speech::detail
