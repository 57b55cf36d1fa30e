/*
 * Converts a model placement to its text name and back through one table, which both directions
 * share.
 */
#include "aurivox/tts/pockettts/PocketTtsModelPlacement.h"

#include <array>

namespace aurivox {

namespace {

// Indexed by the enum's number, so the order must match Case: aneState is 2 and reads "ane-state".
constexpr std::array<std::string_view, 3> pocketTtsModelPlacementRawValues = {"gpu", "ane", "ane-state"};

}  // namespace

std::string_view PocketTtsModelPlacement::rawValue() const { return pocketTtsModelPlacementRawValues.at(value_); }

std::optional<PocketTtsModelPlacement> PocketTtsModelPlacement::fromRawValue(std::string_view rawValue) {
    // A new case must be added to this list as well, or its name would not be recognized.
    for (const auto placement : {gpu, ane, aneState}) {
        if (pocketTtsModelPlacementRawValues.at(placement) == rawValue) return PocketTtsModelPlacement(placement);
    }
    return std::nullopt;
}

}  // namespace aurivox
