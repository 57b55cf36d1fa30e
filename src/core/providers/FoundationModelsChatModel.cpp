/*
 * Turns the state of the system's on-device model into a fixed text for the user, or none when it
 * can answer. The public calls ask the system afresh, and the choice of text lives in a function
 * that takes the state as arguments.
 */
#include "core/providers/FoundationModelsChatModel.h"

#include "core/providers/detail/FoundationModelsAvailability.h"

namespace mirelo {

using platform::foundationmodels::SystemLanguageModel;

namespace detail {

std::optional<std::string> foundationModelsUnavailableReason(bool systemSupported,
                                                              const SystemLanguageModel::Availability& availability) {
    // Checked first, because on an unsupported system the availability is only a default value and
    // says nothing.
    if (!systemSupported) return "This system has no on-device language model of its own.";
    if (availability.isAvailable()) return std::nullopt;
    // Relies on a reason being set whenever the model isn't available.
    switch (*availability.unavailableReason) {
        case SystemLanguageModel::UnavailableReason::deviceNotEligible:
            return "This computer can't run the system's on-device language model.";
        case SystemLanguageModel::UnavailableReason::appleIntelligenceNotEnabled:
            return "The system's on-device language model is turned off.";
        case SystemLanguageModel::UnavailableReason::modelNotReady:
            return "The on-device model is still downloading.";
        case SystemLanguageModel::UnavailableReason::other: break;
    }
    return "The on-device model is unavailable.";
}

}  // namespace detail

std::optional<std::string> FoundationModelsChatModel::unavailableReason() {
    // Returns before the default model is asked for, so an unsupported system never gets that
    // call.
    if (!SystemLanguageModel::isSupported()) return detail::foundationModelsUnavailableReason(false, {});
    return detail::foundationModelsUnavailableReason(true, SystemLanguageModel::defaultModel().availability());
}

bool FoundationModelsChatModel::isAvailable() { return !unavailableReason().has_value(); }

}  // namespace mirelo
