#pragma once

#include <optional>
#include <string>

#include "platform/foundationmodels/SystemLanguageModel.h"

namespace mirelo::detail {

// The user-facing reason the on-device model cannot be used, or none when it can.
std::optional<std::string> foundationModelsUnavailableReason(
    bool systemSupported, const platform::foundationmodels::SystemLanguageModel::Availability& availability);

}  // namespace mirelo::detail
