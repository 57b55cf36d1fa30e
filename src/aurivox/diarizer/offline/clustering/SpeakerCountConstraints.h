#pragma once

#include <cstdint>
#include <optional>

namespace aurivox {

// The speaker-count hints of the clustering settings resolved against the number of
// embeddings: 1 ≤ minSpeakers ≤ maxSpeakers, and numSpeakers present when the two meet.
struct SpeakerCountConstraints {
    std::optional<std::int64_t> numSpeakers;
    std::int64_t minSpeakers = 1;
    std::int64_t maxSpeakers = 1;

    // Never fails: a minimum above the maximum is lowered to it, with a warning.
    static SpeakerCountConstraints resolve(std::int64_t numEmbeddings, std::optional<std::int64_t> numSpeakers,
                                           std::optional<std::int64_t> minSpeakers,
                                           std::optional<std::int64_t> maxSpeakers);

    bool operator==(const SpeakerCountConstraints&) const = default;
};

}  // namespace aurivox
