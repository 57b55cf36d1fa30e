#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace aurivox {

// The embedding of one local speaker in one chunk, as the offline diarizer exports it (the
// chunked pipeline never fills these).
struct ChunkEmbedding {
    std::string speakerId;
    int chunkIndex = 0;
    int speakerIndex = 0;
    double startTimeSeconds = 0;
    double endTimeSeconds = 0;
    std::vector<float> embedding256;
    std::vector<double> rho128;

    // Keyed record with the field names as keys, all required. Encoding a non-finite number
    // and decoding a missing or mistyped member throw JsonError.
    platform::foundation::Json toJson() const;
    static ChunkEmbedding fromJson(const platform::foundation::Json& json);

    bool operator==(const ChunkEmbedding&) const = default;
};

}  // namespace aurivox
