#pragma once

#include <cstdint>
#include <span>

#include "platform/speech/RecognizerOutput.h"

namespace platform::speech {

// One recognition run over one stream of audio in the backend's audio format (16 kHz mono
// 16-bit samples for pocketsphinx). Times of its results count from the first sample accepted.
// One thread at a time.
class RecognizerSession {
public:
    virtual ~RecognizerSession() = default;

    // Takes the next samples; returns the results they completed. Throws SpeechError when
    // recognition fails.
    virtual RecognizerOutput accept(std::span<const std::int16_t> samples) = 0;
    // The audio has ended: returns the last results and, normally, the end of the results.
    virtual RecognizerOutput finish() = 0;
};

}  // namespace platform::speech
