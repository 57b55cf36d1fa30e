#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace mirelo {

// A user-configured program: an external pipeline stage, the handoff command, the routing
// script or a session's completion command. Values are kept exactly as written: nothing is
// checked or normalised here, and "${name}" placeholders are plain text until the template
// engine fills them.
struct ExternalCommand {
    static constexpr std::int64_t defaultTimeoutSeconds = 600;

    std::string executable;
    std::vector<std::string> arguments;
    std::optional<std::string> workingDirectory;
    std::map<std::string, std::string> environment;
    std::int64_t timeoutSeconds = defaultTimeoutSeconds;

    bool operator==(const ExternalCommand&) const = default;

    // "arguments", "environment" and "timeoutSeconds" are always written, "workingDirectory"
    // only when present.
    platform::foundation::Json toJson() const;
    // Strict: "executable" is required; the other keys may be missing or null (taking their
    // defaults), but a value of the wrong type throws JsonError. Unknown keys are ignored.
    static ExternalCommand fromJson(const platform::foundation::Json& json);
};

}  // namespace mirelo
