#pragma once

#include <string>

#include "platform/avfoundation/CMTimeRange.h"

namespace platform::speech {

// One result of a transcriber: the recognised text, whether it is final (a finished stretch of
// speech that will not change) or volatile (the words still being revised), and the stretch of
// the analyzer's timeline it covers (0 s is the first sample analysed).
struct TranscriptionResult {
    std::string text;
    bool isFinal = true;
    avfoundation::CMTimeRange range;

    bool operator==(const TranscriptionResult&) const = default;
};

}  // namespace platform::speech
