#pragma once

#include "platform/avfoundation/AVAudioPCMBuffer.h"

namespace platform::speech {

// One block of audio streamed into a running analyzer, best in the analyzer's audio format.
struct AnalyzerInput {
    explicit AnalyzerInput(avfoundation::AVAudioPCMBuffer buffer) : buffer(std::move(buffer)) {}

    avfoundation::AVAudioPCMBuffer buffer;
};

}  // namespace platform::speech
