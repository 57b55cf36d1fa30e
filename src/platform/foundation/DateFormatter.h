#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/foundation/Environment.h"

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

    // ICU's fixed styles of a date and of a time of day; `none` leaves that part out.
    enum class Style { none, shortStyle, mediumStyle, longStyle, fullStyle };

    // The date in the locale's own form for the two styles, in `locale` (an ICU or POSIX
    // locale name such as "de_DE" or "de_DE.UTF-8"; empty: the user's locale) and the time
    // zone as above.
    static std::string format(Date date, Style dateStyle, Style timeStyle, std::string_view locale = {},
                              std::string_view timeZone = {});

    // The date by a pattern in `locale` (empty: the user's locale), so names of weekdays and
    // months follow the user's language; the time zone as above.
    static std::string formatLocalized(Date date, std::string_view pattern, std::string_view locale = {},
                                       std::string_view timeZone = {});

    // The user's locale for dates: the first set, non-empty one of LC_ALL, LC_TIME and LANG,
    // without its encoding and modifier ("de_DE.UTF-8" gives "de_DE"); "en_US_POSIX" for "C",
    // "POSIX" or none.
    static std::string userLocale(const Environment& environment = Environment::process());

    // The identifier of the machine's current time zone ("Europe/Berlin", "UTC", ...).
    static std::string currentTimeZone();
};

}  // namespace platform::foundation
