#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace mirelo {

// Which folder, relative to the knowledge root, a note is filed into.
struct RoutingDecision {
    std::string destination;                 // empty: no folder fitted
    std::optional<std::string> primaryCase;  // "primary_case" in JSON; carried along unchanged
    std::optional<double> confidence;        // 0 to 1
    std::optional<std::string> note;         // a short reason ("session destination")

    bool operator==(const RoutingDecision&) const = default;

    platform::foundation::Json toJson() const;
    // Throws JsonError: "destination" is required, the others may be missing or null.
    static RoutingDecision fromJson(const platform::foundation::Json& json);
};

}  // namespace mirelo
