#pragma once

#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"

// JSON arrays of numbers in the diarizer's keyed records.
namespace aurivox::detail {

// Each value as the JSON number of its shortest decimal form; a non-finite value throws
// JsonError naming the key, as JSON has no infinity or not-a-number.
platform::foundation::Json numberArray(const std::vector<float>& values, std::string_view key);
platform::foundation::Json numberArray(const std::vector<double>& values, std::string_view key);

// The member as an array of numbers; missing, null, not an array or holding anything but
// numbers throws JsonError naming the key.
std::vector<float> requiredFloatArray(const platform::foundation::Json& object, std::string_view key);
std::vector<double> requiredDoubleArray(const platform::foundation::Json& object, std::string_view key);

}  // namespace aurivox::detail
