#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace platform::foundation {

// The Gregorian calendar in one time zone, backed by ICU: splitting a moment into its local
// year, month, day and time, forming a moment from such parts, and adding whole days on the
// wall clock (so a day across a daylight-saving change lasts 23 or 25 hours). A value; every
// call builds its own ICU calendar, so any thread may use it.
class Calendar {
public:
    struct Components {
        int year = 0;
        int month = 0;  // 1-12
        int day = 0;    // 1-31
        int hour = 0;
        int minute = 0;
        int second = 0;

        bool operator==(const Components&) const = default;
    };

    // The calendar in the zone named by an Olson identifier ("Europe/Berlin"); an unknown
    // identifier is UTC, as ICU treats it.
    explicit Calendar(std::string timeZone) : timeZone_(std::move(timeZone)) {}

    // The user's current calendar: the zone the TZ variable (or the system) gives, read anew
    // on every call.
    static Calendar current();

    const std::string& timeZone() const { return timeZone_; }

    // The local parts of a moment (seconds cut, not rounded).
    Components components(Date date) const;

    // The moment these local parts name, with no fraction of a second. A wall time that the
    // zone skips (a spring-forward gap) moves forward by the gap; a repeated one takes its
    // first occurrence. No value when the parts are out of range.
    std::optional<Date> date(const Components& components) const;

    // The same wall-clock time `days` calendar days later (or earlier); no value when the
    // result cannot be formed.
    std::optional<Date> addingDays(int days, Date date) const;

private:
    std::string timeZone_;
};

}  // namespace platform::foundation
