#pragma once

#include <string>

namespace mirelo {

// One stretch of time that a diarizer attributed to one voice. The label is the diarizer's own
// ("0", "SPEAKER_01"), a display label ("Speaker 2") or a person's name. Times are seconds.
struct SpeakerSpan {
    std::string speaker;
    double start = 0;
    double end = 0;

    bool operator==(const SpeakerSpan&) const = default;
};

}  // namespace mirelo
