#include "platform/foundation/DateFormatter.h"

#include "platform/foundation/detail/IcuString.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <ctime>
#include <memory>

namespace platform::foundation {
namespace {

std::unique_ptr<icu::TimeZone> zoneFor(std::string_view identifier) {
    if (identifier.empty()) {
        tzset();
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
    }
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(detail::toUnicode(identifier)));
}

std::unique_ptr<icu::SimpleDateFormat> formatterFor(std::string_view pattern, std::string_view timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(
        detail::toUnicode(pattern),
        icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return nullptr;
    formatter->adoptTimeZone(zoneFor(timeZone).release());
    return formatter;
}

}  // namespace

std::string DateFormatter::format(Date date, std::string_view pattern, std::string_view timeZone) {
    auto formatter = formatterFor(pattern, timeZone);
    if (!formatter) return {};
    icu::UnicodeString text;
    formatter->format(date.secondsSince1970() * 1000.0, text);
    return detail::toUtf8(text);
}

std::optional<Date> DateFormatter::parse(std::string_view text, std::string_view pattern,
                                         std::string_view timeZone) {
    auto formatter = formatterFor(pattern, timeZone);
    if (!formatter) return std::nullopt;
    formatter->setLenient(false);
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis =
        formatter->parse(detail::toUnicode(text), status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date::fromUnixSeconds(millis / 1000.0);
}

std::string DateFormatter::currentTimeZone() {
    auto zone = zoneFor({});
    icu::UnicodeString id;
    zone->getID(id);
    return detail::toUtf8(id);
}

}  // namespace platform::foundation
