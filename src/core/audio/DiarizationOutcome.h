#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/audio/SpeakerSpan.h"

namespace mirelo {

// What diarizing one audio track gave: the spans, and per speaker label its voice embedding,
// the confidence of its match against the known voices and the affiliation of a recognised
// speaker. Filled by the diarizer adapter.
struct DiarizationOutcome {
    std::vector<SpeakerSpan> spans;
    std::map<std::string, std::vector<float>> embeddings;
    std::map<std::string, float> confidence;
    std::map<std::string, std::string> affiliations;
};

}  // namespace mirelo
