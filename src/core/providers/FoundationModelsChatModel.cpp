#include "core/providers/FoundationModelsChatModel.h"

#include "core/providers/detail/FoundationModelsAvailability.h"

namespace mirelo {

using platform::foundationmodels::SystemLanguageModel;

namespace detail {

std::optional<std::string> foundationModelsUnavailableReason(bool systemSupported,
                                                              const SystemLanguageModel::Availability& availability) {
    if (!systemSupported) return "FoundationModels requires macOS 26 or later.";
    if (availability.isAvailable()) return std::nullopt;
    switch (*availability.unavailableReason) {
        case SystemLanguageModel::UnavailableReason::deviceNotEligible:
            return "This Mac isn't eligible for Apple Intelligence.";
        case SystemLanguageModel::UnavailableReason::appleIntelligenceNotEnabled:
            return "Apple Intelligence is turned off in System Settings.";
        case SystemLanguageModel::UnavailableReason::modelNotReady:
            return "The on-device model is still downloading.";
        case SystemLanguageModel::UnavailableReason::other: break;
    }
    return "The on-device model is unavailable.";
}

}  // namespace detail

std::optional<std::string> FoundationModelsChatModel::unavailableReason() {
    if (!SystemLanguageModel::isSupported()) return detail::foundationModelsUnavailableReason(false, {});
    return detail::foundationModelsUnavailableReason(true, SystemLanguageModel::defaultModel().availability());
}

bool FoundationModelsChatModel::isAvailable() { return !unavailableReason().has_value(); }

}  // namespace mirelo
