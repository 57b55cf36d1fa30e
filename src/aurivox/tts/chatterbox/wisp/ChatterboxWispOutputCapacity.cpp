/*
 * Converts an output capacity to and from its text form and works out how many speech tokens one
 * pass may generate. Parsing compares against rawValue itself, so the two directions cannot drift
 * apart.
 */
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispOutputCapacity.h"

#include <algorithm>

#include "aurivox/tts/chatterbox/wisp/ChatterboxWispConstants.h"

namespace aurivox {

std::string_view ChatterboxWispOutputCapacity::rawValue() const {
    return value_ == extended ? "extended" : "standard";
}

std::optional<ChatterboxWispOutputCapacity> ChatterboxWispOutputCapacity::fromRawValue(std::string_view rawValue) {
    for (const Case value : allCases) {
        if (ChatterboxWispOutputCapacity(value).rawValue() == rawValue) return ChatterboxWispOutputCapacity(value);
    }
    return std::nullopt;
}

std::int64_t ChatterboxWispOutputCapacity::generationBudget(std::int64_t promptTokens) const {
    // Compared before subtracting, so no prompt count can wrap the difference.
    const std::int64_t room = flowTokenBucket() - ChatterboxWispConstants::silenceTokenCount;
    // With the extended capacity, room is 1000 - 3 = 997: a 250-token prompt leaves 747, and one
    // of 997 or more leaves 0.
    return promptTokens >= room ? 0 : std::max<std::int64_t>(0, room - promptTokens);
}

}  // namespace aurivox
