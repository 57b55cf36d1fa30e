/*
 * Each conversion sets up its own ICU calendar for the zone, gives it either a moment or local
 * fields, and reads back the other side. Date counts in seconds and ICU in milliseconds, so values
 * are scaled by 1000 on the way in and out. One status runs through a group of ICU calls and is
 * tested at the end, because ICU calls do nothing once it holds a failure. A failure gives
 * all-zero parts from components() and no value from date() and addingDays().
 */
#include "platform/foundation/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/detail/IcuString.h"

namespace platform::foundation {
namespace {

// The ICU calendar takes ownership of the zone made here. Null means ICU could not build it, so
// callers test the result first.
std::unique_ptr<icu::GregorianCalendar> calendarIn(const std::string& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(detail::toUnicode(timeZone)), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return nullptr;
    // Wall times in a spring-forward gap move forward by the gap; repeated ones take the first.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return calendar;
}

// Rounds down, not toward zero, so moments before 1970 land in the right second: -0.5 becomes
// -1000 ms, which is 23:59:59 UTC, not 00:00:00.
UDate millisOf(Date date) { return std::floor(date.secondsSince1970()) * 1000.0; }

}  // namespace

Calendar Calendar::current() { return Calendar(DateFormatter::currentTimeZone()); }

Calendar::Components Calendar::components(Date date) const {
    auto calendar = calendarIn(timeZone_);
    if (!calendar) return {};
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millisOf(date), status);
    Components parts;
    parts.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0, so January comes back as 0 and is stored as 1; date() subtracts it
    // again.
    parts.month = calendar->get(UCAL_MONTH, status) + 1;
    parts.day = calendar->get(UCAL_DATE, status);
    parts.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    parts.minute = calendar->get(UCAL_MINUTE, status);
    parts.second = calendar->get(UCAL_SECOND, status);
    return U_FAILURE(status) ? Components{} : parts;
}

std::optional<Date> Calendar::date(const Components& parts) const {
    // An ICU calendar is lenient by default and would carry an hour of 24 into the next day, so
    // such parts are refused beforehand.
    if (parts.month < 1 || parts.month > 12 || parts.day < 1 || parts.day > 31 || parts.hour < 0 ||
        parts.hour > 23 || parts.minute < 0 || parts.minute > 59 || parts.second < 0 || parts.second > 59)
        return std::nullopt;
    auto calendar = calendarIn(timeZone_);
    if (!calendar) return std::nullopt;
    // A new calendar holds the present time; clearing it keeps those fields from mixing with the
    // ones set below.
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, parts.year);
    calendar->set(UCAL_MONTH, parts.month - 1);
    calendar->set(UCAL_DATE, parts.day);
    calendar->set(UCAL_HOUR_OF_DAY, parts.hour);
    calendar->set(UCAL_MINUTE, parts.minute);
    calendar->set(UCAL_SECOND, parts.second);
    calendar->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date::fromUnixSeconds(millis / 1000.0);
}

std::optional<Date> Calendar::addingDays(int days, Date date) const {
    auto calendar = calendarIn(timeZone_);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // The day is added to whole seconds and the rest is put back at the end: 10.75 splits into 10
    // and 0.75.
    const double whole = std::floor(date.secondsSince1970());
    calendar->setTime(whole * 1000.0, status);
    calendar->add(UCAL_DATE, days, status);
    const UDate millis = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    // The fraction of a second the moment had is kept.
    return Date::fromUnixSeconds(millis / 1000.0 + (date.secondsSince1970() - whole));
}

}  // namespace platform::foundation
