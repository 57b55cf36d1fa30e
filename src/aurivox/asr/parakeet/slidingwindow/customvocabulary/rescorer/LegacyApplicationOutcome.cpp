/*
 * Converts a candidate's outcome to its text and back, with the parsing left to the shared
 * caseByRawValue helper.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/LegacyApplicationOutcome.h"

#include "aurivox/shared/detail/CaseByRawValue.h"

namespace aurivox {

std::string_view LegacyApplicationOutcome::rawValue() const {
    switch (value_) {
        case applied: return "applied";
        case rejectedByComparison: return "rejectedByComparison";
        case unavailableEvidence: return "unavailableEvidence";
        case supersededByOverlap: return "supersededByOverlap";
    }
    // Reached only when value_ is none of the four cases: static_cast<Case>(9) would read as
    // "applied".
    return "applied";
}

std::optional<LegacyApplicationOutcome> LegacyApplicationOutcome::fromRawValue(std::string_view text) {
    return detail::caseByRawValue<LegacyApplicationOutcome>(text);
}

}  // namespace aurivox
