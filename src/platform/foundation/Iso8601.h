#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace platform::foundation {

// The internet date-time form of ISO 8601 used by every file the app writes:
// "2026-03-05T14:07:09Z", always UTC, whole seconds (fractions are cut, not rounded).
// Safe to call from any thread.
class Iso8601 {
public:
    static std::string format(Date date);

    // Reads "yyyy-MM-ddTHH:mm:ss" followed by "Z" or a "+hh:mm"/"-hh:mm" offset.
    // Fractional seconds are accepted and kept. Anything else gives no value.
    static std::optional<Date> parse(std::string_view text);
    // As `parse`, but a fraction of a second gives no value either: the strict form in which
    // the history file and the companion device's sidecars carry their dates.
    static std::optional<Date> parseWholeSeconds(std::string_view text);
};

}  // namespace platform::foundation
