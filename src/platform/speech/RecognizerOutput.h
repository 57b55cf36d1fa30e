#pragma once

#include <vector>

#include "platform/speech/TranscriptionResult.h"

namespace platform::speech {

// What a recognizer session hands back from one call: the results it produced, in order, and
// whether its results have ended (nothing more will come).
struct RecognizerOutput {
    std::vector<TranscriptionResult> results;
    bool ended = false;
};

}  // namespace platform::speech
