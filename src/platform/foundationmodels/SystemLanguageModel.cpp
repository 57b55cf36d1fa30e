/*
 * Reports a fixed answer: the framework is unsupported, and the one shared model, built on first
 * request, is unavailable as deviceNotEligible at every call.
 */
#include "platform/foundationmodels/SystemLanguageModel.h"

namespace platform::foundationmodels {

bool SystemLanguageModel::isSupported() { return false; }

const SystemLanguageModel& SystemLanguageModel::defaultModel() {
    static const SystemLanguageModel model;
    return model;
}

SystemLanguageModel::Availability SystemLanguageModel::availability() const {
    return Availability::unavailable(UnavailableReason::deviceNotEligible);
}

}  // namespace platform::foundationmodels
