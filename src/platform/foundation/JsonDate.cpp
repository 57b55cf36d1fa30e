/*
 * Converts dates to and from JSON in either of two forms; the caller must pass the encoding the
 * value was written with, as nothing here detects it.
 */
#include "platform/foundation/JsonDate.h"

#include <cmath>

#include "platform/foundation/Iso8601.h"

namespace platform::foundation {

Json JsonDate::encode(Date date, DateEncoding encoding) {
    if (encoding == DateEncoding::iso8601) return Iso8601::format(date);
    return date.secondsSinceReferenceDate();
}

std::optional<Date> JsonDate::decode(const Json& value, DateEncoding encoding) {
    if (encoding == DateEncoding::iso8601) {
        if (!value.is_string()) return std::nullopt;
        return Iso8601::parse(value.get_ref<const std::string&>());
    }
    if (!value.is_number()) return std::nullopt;
    // Integers pass the check above as well, so 86400 and 86400.0 both decode to 2 January 2001.
    const double seconds = value.get<double>();
    if (!std::isfinite(seconds)) return std::nullopt;
    return Date::fromReferenceSeconds(seconds);
}

}  // namespace platform::foundation
