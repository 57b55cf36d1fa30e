/*
 * Converts a candidate origin to its text and back, with the parsing left to the shared
 * caseByRawValue helper.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/CandidateOrigin.h"

#include "aurivox/shared/detail/CaseByRawValue.h"

namespace aurivox {

std::string_view CandidateOrigin::rawValue() const {
    switch (value_) {
        case wordCentric: return "wordCentric";
        case termCentricSingleWord: return "termCentricSingleWord";
        case termCentricMultiWord: return "termCentricMultiWord";
        case spotterRescue: return "spotterRescue";
    }
    // Reached only when value_ is none of the four cases: static_cast<Case>(7) would read as
    // "wordCentric".
    return "wordCentric";
}

std::optional<CandidateOrigin> CandidateOrigin::fromRawValue(std::string_view text) {
    return detail::caseByRawValue<CandidateOrigin>(text);
}

}  // namespace aurivox
