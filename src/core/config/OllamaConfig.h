#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

namespace mirelo {

// The local model server: its base address and the model tag asked for.
struct OllamaConfig {
    // The server's own default endpoint, plain HTTP on the loopback interface, no path.
    static constexpr std::string_view defaultURL = "http://127.0.0.1:11434";
    static constexpr std::string_view defaultModel = "gemma4:12b";

    std::string url{defaultURL};
    std::string model{defaultModel};

    bool operator==(const OllamaConfig&) const = default;

    platform::foundation::Json toJson() const;
    // Strict: both keys are required strings; otherwise JsonError.
    static OllamaConfig fromJson(const platform::foundation::Json& json);
};

}  // namespace mirelo
