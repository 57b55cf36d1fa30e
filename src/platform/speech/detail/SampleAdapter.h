#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/avfoundation/AVAudioConverter.h"

namespace platform::speech::detail {

// Brings PCM buffers of any format into a recognizer's format (16-bit integer samples, one
// channel), keeping one converter across buffers and making a new one when the input format
// changes. One thread at a time.
class SampleAdapter {
public:
    explicit SampleAdapter(avfoundation::AVAudioFormat target);

    // Appends the buffer's audio, converted, to `out`. A buffer that cannot be converted adds
    // nothing.
    void convert(const avfoundation::AVAudioPCMBuffer& buffer, std::vector<std::int16_t>& out);
    // Appends what the converter still holds at the end of the audio.
    void flush(std::vector<std::int16_t>& out);

private:
    void drain(const avfoundation::AVAudioPCMBuffer* input, std::vector<std::int16_t>& out);

    avfoundation::AVAudioFormat target_;
    std::optional<avfoundation::AVAudioConverter> converter_;
};

}  // namespace platform::speech::detail
