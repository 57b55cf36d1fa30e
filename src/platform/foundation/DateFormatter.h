#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace platform::foundation {

// Formats and reads dates with Unicode (TR35) patterns such as "yyyy-MM-dd-HHmm", in the
// "en_US_POSIX" locale. The time zone is the machine's current one, read afresh on every
// call (so a changed TZ takes effect at once), unless an Olson identifier is given.
// Each call builds its own formatter, so any thread may call.
class DateFormatter {
public:
    static std::string format(Date date, std::string_view pattern, std::string_view timeZone = {});
    static std::optional<Date> parse(std::string_view text, std::string_view pattern,
                                     std::string_view timeZone = {});

    // The identifier of the machine's current time zone ("Europe/Berlin", "UTC", ...).
    static std::string currentTimeZone();
};

}  // namespace platform::foundation
