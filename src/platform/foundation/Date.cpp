/*
 * Converts between Date and the system clock through seconds since 1970 held in a double, which
 * limits how fine a fraction survives.
 */
#include "platform/foundation/Date.h"

namespace platform::foundation {

Date Date::now() { return fromTimePoint(std::chrono::system_clock::now()); }

Date Date::fromTimePoint(std::chrono::system_clock::time_point point) {
    const auto sinceEpoch = std::chrono::duration<double>(point.time_since_epoch()).count();
    return fromUnixSeconds(sinceEpoch);
}

std::chrono::system_clock::time_point Date::timePoint() const {
    const auto since = std::chrono::duration<double>(secondsSince1970());
    // The cast drops whatever is finer than the system clock's tick.
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

}  // namespace platform::foundation
