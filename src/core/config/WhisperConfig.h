#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

namespace mirelo {

// The transcriber model name handed to the transcribe stage.
struct WhisperConfig {
    static constexpr std::string_view defaultModel = "base.en";

    std::string model{defaultModel};

    bool operator==(const WhisperConfig&) const = default;

    platform::foundation::Json toJson() const;
    // Strict: "model" is a required string; otherwise JsonError.
    static WhisperConfig fromJson(const platform::foundation::Json& json);
};

}  // namespace mirelo
