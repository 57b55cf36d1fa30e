/*
 * Converts embeddings and dates between their C++ and JSON forms for the records that contain
 * them. The decode functions return no value on a bad form, and the member readers built on them
 * turn that into a JsonError naming the key. Embeddings are checked for finite values in both
 * directions, so whatever is read can be written again.
 */
#include "core/speakers/detail/SpeakerJson.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/foundation/JsonDate.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace mirelo::detail {

using platform::foundation::Date;
using platform::foundation::DateEncoding;
using platform::foundation::Json;
using platform::foundation::JsonDate;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;
using platform::foundation::JsonText;

namespace {

// Returns a reference into `object`, so it is valid only while that object lives unchanged. A
// member that is present but null is not treated as missing here; its form is judged by the
// caller's decoder.
const Json& member(const Json& object, std::string_view key) {
    const Json* found = JsonRead::find(object, key);
    if (!found) throw JsonError("Member \"" + std::string(key) + "\" is missing");
    return *found;
}

}  // namespace

Json SpeakerJson::encodeEmbedding(const std::vector<float>& embedding) {
    Json array = Json::array();
    for (const float value : embedding) {
        if (!std::isfinite(value)) throw JsonError("an embedding holds a value that is not a finite number");
        array.push_back(JsonText::number(value));
    }
    return array;
}

std::optional<std::vector<float>> SpeakerJson::decodeEmbedding(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<float> out;
    out.reserve(value.size());
    for (const auto& element : value) {
        // One bad element rejects the whole array: [0.5, "x"] gives no value, not a shorter
        // embedding. An empty array passes and gives an empty embedding.
        if (!element.is_number()) return std::nullopt;
        const float number = static_cast<float>(element.get<double>());
        // The check follows the narrowing because 1e39 is finite as a double but becomes infinity
        // as a float.
        if (!std::isfinite(number)) return std::nullopt;
        out.push_back(number);
    }
    return out;
}

bool SpeakerJson::isFinite(const std::vector<float>& embedding) {
    // True for an empty embedding.
    return std::all_of(embedding.begin(), embedding.end(), [](float value) { return std::isfinite(value); });
}

Json SpeakerJson::encodeDate(Date date) { return JsonDate::encode(date, DateEncoding::referenceSeconds); }

std::optional<Date> SpeakerJson::decodeDate(const Json& value) {
    return JsonDate::decode(value, DateEncoding::referenceSeconds);
}

std::vector<float> SpeakerJson::requiredEmbedding(const Json& object, std::string_view key) {
    auto values = decodeEmbedding(member(object, key));
    if (!values) throw JsonError("Member \"" + std::string(key) + "\" is not an array of numbers");
    return std::move(*values);
}

Date SpeakerJson::requiredDate(const Json& object, std::string_view key) {
    auto date = decodeDate(member(object, key));
    if (!date) throw JsonError("Member \"" + std::string(key) + "\" is not a date number");
    return *date;
}

std::optional<Date> SpeakerJson::optionalDate(const Json& object, std::string_view key) {
    const Json* found = JsonRead::find(object, key);
    // Null is tested before decoding so that it means "no date" and does not reach the error
    // below.
    if (!found || found->is_null()) return std::nullopt;
    auto date = decodeDate(*found);
    if (!date) throw JsonError("Member \"" + std::string(key) + "\" is not a date number");
    return date;
}

}  // namespace mirelo::detail
