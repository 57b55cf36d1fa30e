/*
 * Converts vectors of float or double to JSON arrays and back, with one template for each
 * direction behind the typed public functions. The key serves as the member name when reading and
 * as the label in error messages in both directions. Reading either returns the complete vector or
 * throws.
 */
#include "aurivox/diarizer/detail/NumberArrays.h"

#include <string>

#include "aurivox/shared/detail/RecordCoding.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace aurivox::detail {

using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;

namespace {

template <typename T>
Json encode(const std::vector<T>& values, std::string_view key) {
    Json array = Json::array();
    // The array exists before the loop, so an empty vector is written as an empty array, which
    // decode accepts and turns back into an empty vector.
    for (const T value : values) array.push_back(finiteNumber(value, key));
    return array;
}

template <typename T>
std::vector<T> decode(const Json& object, std::string_view key) {
    const Json array = JsonRead::required<Json>(object, key);
    if (!array.is_array()) throw JsonError("Member \"" + std::string(key) + "\" has the wrong type");
    std::vector<T> values;
    values.reserve(array.size());
    for (const Json& element : array) {
        // Elements are converted one at a time, and the first that fails ends the call, so no
        // partly filled vector reaches the caller.
        const auto value = JsonRead::as<T>(element);
        if (!value) throw JsonError("Member \"" + std::string(key) + "\" holds a value that is not a number");
        values.push_back(*value);
    }
    return values;
}

}  // namespace

Json numberArray(const std::vector<float>& values, std::string_view key) { return encode(values, key); }
Json numberArray(const std::vector<double>& values, std::string_view key) { return encode(values, key); }

std::vector<float> requiredFloatArray(const Json& object, std::string_view key) { return decode<float>(object, key); }
std::vector<double> requiredDoubleArray(const Json& object, std::string_view key) {
    return decode<double>(object, key);
}

}  // namespace aurivox::detail
