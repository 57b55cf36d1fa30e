#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"

// Shared steps of the recognition records' keyed encodings.
namespace aurivox::detail {

// JSON has no infinity or not-a-number: encoding one fails, as the platform's JSON encoder
// does, instead of writing a null that no decoder reads back.
inline platform::foundation::Json finiteNumber(double value, std::string_view key) {
    if (!std::isfinite(value))
        throw platform::foundation::JsonError("Member \"" + std::string(key) + "\" is not a finite number");
    return value;
}

inline platform::foundation::Json finiteNumber(float value, std::string_view key) {
    if (!std::isfinite(value))
        throw platform::foundation::JsonError("Member \"" + std::string(key) + "\" is not a finite number");
    return platform::foundation::JsonText::number(value);
}

}  // namespace aurivox::detail
