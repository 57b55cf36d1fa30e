/*
 * Maps the two model variants to their raw value, display name and repository; every choice here
 * tests only for ctc06b, so a case added to the enum would pass as the 110M set.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcModelVariant.h"

#include "aurivox/shared/detail/CaseByRawValue.h"

namespace aurivox {

std::string_view CtcModelVariant::rawValue() const { return value_ == ctc06b ? "ctc06b" : "ctc110m"; }

std::optional<CtcModelVariant> CtcModelVariant::fromRawValue(std::string_view text) {
    return detail::caseByRawValue<CtcModelVariant>(text);
}

std::string_view CtcModelVariant::displayName() const {
    return value_ == ctc06b ? "Parakeet CTC 0.6B (pure)" : "Parakeet CTC 110M (hybrid)";
}

Repo CtcModelVariant::repo() const { return value_ == ctc06b ? Repo::parakeetCtc06b : Repo::parakeetCtc110m; }

}  // namespace aurivox
