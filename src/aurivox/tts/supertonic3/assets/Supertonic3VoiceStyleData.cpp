/*
 * Decodes the two matrices of a style file into nested lists with their dims and type, and encodes
 * them back. fromJson() runs component() once for each matrix, and every failed check throws an
 * error naming the member concerned. The length of the lists is not compared with the dims.
 */
#include "aurivox/tts/supertonic3/assets/Supertonic3VoiceStyleData.h"

#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace aurivox {

namespace {

using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;

// Hands back the same reference, so a check can stand directly in a range-for; `where` only labels
// the error.
const Json& arrayAt(const Json& value, const std::string& where) {
    if (!value.is_array()) throw JsonError(where + " is not an array");
    return value;
}

Supertonic3VoiceStyleData::Component component(const Json& json, const std::string& key) {
    const Json* member = JsonRead::find(json, key);
    if (member == nullptr) throw JsonError("Member \"" + key + "\" is missing");
    JsonRead::requireObject(*member, key);
    Supertonic3VoiceStyleData::Component out;

    const Json* data = JsonRead::find(*member, "data");
    if (data == nullptr) throw JsonError("Member \"" + key + ".data\" is missing");
    for (const Json& outer : arrayAt(*data, key + ".data")) {
        // The reference stays valid while the row is filled, since out.data grows again only on
        // the next outer pass.
        auto& rows = out.data.emplace_back();
        for (const Json& middle : arrayAt(outer, key + ".data[]")) {
            auto& values = rows.emplace_back();
            // Checks and sizes in one step, which lets the loop below run over `middle` without
            // another check. An empty array is accepted and gives an empty row.
            values.reserve(arrayAt(middle, key + ".data[][]").size());
            for (const Json& number : middle) {
                if (!number.is_number()) throw JsonError(key + ".data holds a value that is not a number");
                values.push_back(number.get<double>());
            }
        }
    }

    const Json* dims = JsonRead::find(*member, "dims");
    if (dims == nullptr) throw JsonError("Member \"" + key + ".dims\" is missing");
    for (const Json& dim : arrayAt(*dims, key + ".dims")) {
        // Yields nothing for a value that is not an integer, which the next line turns into an
        // error.
        const auto value = JsonRead::as<std::int64_t>(dim);
        if (!value) throw JsonError(key + ".dims holds a value that is not an integer");
        out.dims.push_back(*value);
    }
    // Required although nothing here interprets it; it is kept so that encoding can write it back.
    out.type = JsonRead::required<std::string>(*member, "type");
    return out;
}

// Mirrors component(): the three keys must stay the same in both for a record to survive a round
// trip.
Json encoded(const Supertonic3VoiceStyleData::Component& component) {
    return Json{{"data", component.data}, {"dims", component.dims}, {"type", component.type}};
}

}  // namespace

Supertonic3VoiceStyleData Supertonic3VoiceStyleData::fromJson(const Json& json) {
    JsonRead::requireObject(json, "The voice style");
    // Braces evaluate left to right, so when both matrices are faulty the error concerns
    // "style_ttl".
    return {component(json, "style_ttl"), component(json, "style_dp")};
}

Json Supertonic3VoiceStyleData::toJson() const {
    return Json{{"style_ttl", encoded(styleTtl)}, {"style_dp", encoded(styleDp)}};
}

}  // namespace aurivox
