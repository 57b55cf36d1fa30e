#pragma once

#include <optional>

#include "platform/foundation/Json.h"

namespace mirelo {

// The live overlay panel shown during calls.
struct OverlayConfig {
    bool enabled = false;
    bool searchNotes = true;        // answers may also come from the user's notes
    std::optional<double> originX;  // the panel's remembered top-left corner, in screen points
    std::optional<double> originY;

    bool operator==(const OverlayConfig&) const = default;

    // The origins only when present.
    platform::foundation::Json toJson() const;
    // Strict: "enabled" and "searchNotes" are required bools; an origin may be missing or
    // null but must otherwise be a number. Any failure throws JsonError.
    static OverlayConfig fromJson(const platform::foundation::Json& json);
};

}  // namespace mirelo
