/*
 * Turns optional speaker-count hints into a usable range, with an exact count outranking both
 * bounds and each side clamped to between 1 and the number of embeddings.
 */
#include "aurivox/diarizer/offline/clustering/SpeakerCountConstraints.h"

#include <algorithm>
#include <string>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"

namespace aurivox {
namespace {

const AppLogger& speakerCountConstraintsLogger() {
    static const AppLogger instance(LogCategory::speakerCountConstraints);
    return instance;
}

}  // namespace

SpeakerCountConstraints SpeakerCountConstraints::resolve(std::int64_t numEmbeddings,
                                                         std::optional<std::int64_t> numSpeakers,
                                                         std::optional<std::int64_t> minSpeakers,
                                                         std::optional<std::int64_t> maxSpeakers) {
    std::int64_t upper = numSpeakers ? *numSpeakers : maxSpeakers ? *maxSpeakers : numEmbeddings;
    // The floor of 1 is applied last, so zero embeddings still give an upper bound of 1.
    upper = std::max<std::int64_t>(std::min(upper, numEmbeddings), 1);
    std::int64_t lower = numSpeakers ? *numSpeakers : minSpeakers ? *minSpeakers : 1;
    lower = std::max<std::int64_t>(std::min(lower, numEmbeddings), 1);
    if (lower > upper) {
        speakerCountConstraintsLogger().warning("minSpeakers (" + std::to_string(lower) + ") > maxSpeakers (" + std::to_string(upper) +
                         "); clamping minSpeakers to " + std::to_string(upper));
        lower = upper;
    }
    // An exact count makes both bounds equal, so the clamped value replaces it: 10 speakers over 4
    // embeddings resolve to 4, 4, 4. A minimum of 5 with a maximum of 3 over 9 embeddings becomes
    // an exact 3 as well.
    SpeakerCountConstraints resolved{lower == upper ? std::optional<std::int64_t>(lower) : numSpeakers, lower, upper};
    speakerCountConstraintsLogger().debug("Resolved constraints: numSpeakers=" +
                   (resolved.numSpeakers ? std::to_string(*resolved.numSpeakers) : std::string("nil")) +
                   ", min=" + std::to_string(lower) + ", max=" + std::to_string(upper));
    return resolved;
}

}  // namespace aurivox
