#pragma once

#include <optional>
#include <string>

namespace mirelo {

// Whether the operating system's on-device language model can answer now, and if not, why
// (for the model status text). Read afresh at every call, from any thread. On Linux no such
// model exists: isAvailable() is false and the reason is the one for a system too old for
// the framework, "FoundationModels requires macOS 26 or later.".
class FoundationModelsChatModel {
public:
    static bool isAvailable();
    // None when available; otherwise one of the fixed reason texts.
    static std::optional<std::string> unavailableReason();

    FoundationModelsChatModel() = delete;
};

}  // namespace mirelo
