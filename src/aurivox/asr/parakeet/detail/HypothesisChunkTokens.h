#pragma once

#include <optional>
#include <vector>

#include "aurivox/asr/parakeet/ChunkToken.h"
#include "aurivox/asr/parakeet/TdtHypothesis.h"

namespace aurivox::detail {

// The decode's tokens zipped with their frames, confidences and durations (zeros when the
// durations do not number the tokens); nothing when the ids, frames and confidences differ
// in count.
inline std::optional<std::vector<ChunkToken>> hypothesisChunkTokens(const TdtHypothesis& hypothesis) {
    const std::size_t count = hypothesis.ySequence.size();
    if (hypothesis.timestamps.size() != count || hypothesis.tokenConfidences.size() != count) return std::nullopt;
    const bool durations = hypothesis.tokenDurations.size() == count;
    std::vector<ChunkToken> tokens;
    tokens.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        tokens.push_back({hypothesis.ySequence[i], hypothesis.timestamps[i], hypothesis.tokenConfidences[i],
                          durations ? hypothesis.tokenDurations[i] : 0});
    return tokens;
}

inline constexpr const char* misalignedDecoderListsMessage = "Token, timestamp, and confidence arrays are misaligned";

}  // namespace aurivox::detail
