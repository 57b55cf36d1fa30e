/*
 * Converts a parsed JSON number to a signed 64-bit integer only when the value survives exactly,
 * trying the unsigned, signed and floating forms in turn.
 */
#include "aurivox/asr/parakeet/streaming/detail/JsonIntegers.h"

#include <cmath>
#include <limits>

namespace aurivox::detail {

std::optional<std::int64_t> integralNumber(const platform::foundation::Json& value) {
    // Tested before the signed form, so a number above 2^63 - 1 ends as none instead of wrapping
    // to a negative one.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(number);
        return std::nullopt;
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // 56.5 fails because its floor is 56. The range is tested before the cast, which is
        // undefined for a double outside it.
        const double number = value.get<double>();
        // 2^63 itself is the first double past the range.
        if (std::isfinite(number) && std::floor(number) == number && number >= -0x1p63 && number < 0x1p63)
            return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

}  // namespace aurivox::detail
