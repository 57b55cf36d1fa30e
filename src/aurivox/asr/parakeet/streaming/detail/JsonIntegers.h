#pragma once

#include <cstdint>
#include <optional>

#include "platform/foundation/Json.h"

namespace aurivox::detail {

// A JSON number of integral value (written 56 or 56.0) that fits a signed 64-bit integer;
// none for any other value, booleans and numbers with a fraction included.
std::optional<std::int64_t> integralNumber(const platform::foundation::Json& value);

}  // namespace aurivox::detail
