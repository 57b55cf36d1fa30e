#pragma once

#include <optional>

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"

namespace platform::foundation {

// How a file writes its dates: ISO 8601 text in UTC with whole seconds (history, sidecars)
// or a number of seconds since 1 January 2001 (context.json, the encoder's default).
enum class DateEncoding { iso8601, referenceSeconds };

class JsonDate {
public:
    static Json encode(Date date, DateEncoding encoding);
    // No value when the JSON value is not of the encoding's form.
    static std::optional<Date> decode(const Json& value, DateEncoding encoding);
};

}  // namespace platform::foundation
