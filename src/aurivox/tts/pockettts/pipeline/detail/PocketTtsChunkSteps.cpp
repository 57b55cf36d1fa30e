/*
 * Turns a chunk's cache position into a step budget, which runChunkSteps obeys and then checks for
 * exhaustion, and embeds the chunk's text.
 */
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsChunkSteps.h"

#include <algorithm>
#include <cmath>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizer.h"

namespace aurivox::PocketTtsSynthesizer::detail {

std::int64_t integerPosition(float position) {
    // This is 2^63, exact as a float. The largest 64-bit integer is not, so the upper test must
    // refuse equality, while -2^63 itself is allowed.
    constexpr float limit = 9223372036854775808.0F;
    if (!std::isfinite(position) || position >= limit || position < -limit)
        throw PocketTTSError::processingFailed("PocketTTS KV cache position is not a finite number");
    // Drops any fraction: 130.9 becomes 130.
    return static_cast<std::int64_t>(position);
}

std::vector<std::vector<float>> embedNormalizedText(const std::string& normalized,
                                                    const PocketTtsConstantsBundle& constants) {
    std::vector<std::int64_t> ids;
    // An empty text never reaches the tokenizer; embedTokens then gets an empty list.
    if (!normalized.empty()) ids = constants.tokenizer.encode(normalized);
    return embedTokens(ids, constants);
}

ChunkBudget ChunkBudget::of(std::int64_t position, std::string_view chunkText) {
    ChunkBudget budget;
    budget.position = position;
    budget.capacity = std::max<std::int64_t>(PocketTtsConstants::kvCacheMaxLen - position, 0);
    budget.estimate = estimateMaxFrames(chunkText);
    budget.steps = std::min(budget.estimate, budget.capacity);
    return budget;
}

bool ChunkBudget::exhausted(std::optional<std::int64_t> eosStep, std::int64_t tail) const {
    const bool capacityBinding = steps == capacity;
    // With capacity 112 and tail 5, speech ending at step 107 just fits, as 107 + 5 is not above
    // 112; ending at step 108 counts as exhausted.
    return capacityBinding && (!eosStep || capacity < *eosStep + tail);
}

void ChunkBudget::throwExhausted() const {
    std::string message = "PocketTTS generation exhausted the KV cache before completing the text: ";
    message += "conditioning ended at position ";
    message += std::to_string(position);
    message += ", capacity ";
    message += std::to_string(PocketTtsConstants::kvCacheMaxLen);
    throw PocketTTSError::processingFailed(message);
}

}  // namespace aurivox::PocketTtsSynthesizer::detail
