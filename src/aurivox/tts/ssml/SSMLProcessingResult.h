#pragma once

#include <string>
#include <vector>

#include "aurivox/tts/ssml/TtsPhoneticOverride.h"

namespace aurivox {

// A text with its SSML elements applied, and one override per phoneme element, ordered by
// word index.
struct SSMLProcessingResult {
    std::string text;
    std::vector<TtsPhoneticOverride> phoneticOverrides;

    bool operator==(const SSMLProcessingResult&) const = default;
};

}  // namespace aurivox
