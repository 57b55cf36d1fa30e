#pragma once

#include <string>

#include "platform/foundation/Json.h"

namespace aurivox {

// When one emitted token was spoken. Times are seconds from the start of the audio.
struct TokenTiming {
    std::string token;  // the vocabulary piece as emitted, word-start marker included
    int tokenId = 0;
    double startTime = 0;
    double endTime = 0;
    float confidence = 0;

    // Keyed record with the member names as keys, all required. Encoding a non-finite
    // number and decoding a missing or mistyped member throw JsonError.
    platform::foundation::Json toJson() const;
    static TokenTiming fromJson(const platform::foundation::Json& json);

    bool operator==(const TokenTiming&) const = default;
};

}  // namespace aurivox
