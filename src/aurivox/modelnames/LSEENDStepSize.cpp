/*
 * Converts integers to steps, and steps to the text used in LS-EEND folder and file names.
 */
#include "aurivox/modelnames/LSEENDStepSize.h"

namespace aurivox::ModelNames::LSEEND {

std::optional<StepSize> StepSize::fromRawValue(int rawValue) {
    // The cast below relies on this check: 0 and 6 give nullopt, 3 gives step300ms.
    if (rawValue < step100ms || rawValue > step500ms) return std::nullopt;
    return StepSize(static_cast<Case>(rawValue));
}

std::string_view StepSize::description() const {
    switch (value_) {
        case step200ms: return "200ms";
        case step300ms: return "300ms";
        case step400ms: return "400ms";
        case step500ms: return "500ms";
        case step100ms: break;
    }
    return "100ms";
}

}  // namespace aurivox::ModelNames::LSEEND
