#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonDate.h"

namespace mirelo {

// The application that was frontmost when a recording started.
struct ActiveAppContext {
    std::optional<std::string> appName;   // its display name
    std::optional<std::string> bundleID;  // its identifier (on Linux: the desktop-file or binary name)
    platform::foundation::Date capturedAt;

    bool operator==(const ActiveAppContext&) const = default;

    platform::foundation::Json toJson(platform::foundation::DateEncoding dates) const;
    // Throws JsonError: "capturedAt" is required; a name that is neither a string nor null fails.
    static ActiveAppContext fromJson(const platform::foundation::Json& json, platform::foundation::DateEncoding dates);
};

}  // namespace mirelo
