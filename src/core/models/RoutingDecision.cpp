/*
 * Converts a routing decision to JSON and back under the same four member names, with the
 * destination as the only one that must be present.
 */
#include "core/models/RoutingDecision.h"

#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Json;
using platform::foundation::JsonRead;

Json RoutingDecision::toJson() const {
    Json json = Json::object();
    json["destination"] = destination;
    // Optional members are omitted when they have no value, and reading treats such a gap as no
    // value again, so a round trip keeps the difference between absent and empty text.
    if (primaryCase) json["primary_case"] = *primaryCase;
    if (confidence) json["confidence"] = *confidence;
    if (note) json["note"] = *note;
    return json;
}

RoutingDecision RoutingDecision::fromJson(const Json& json) {
    JsonRead::requireObject(json, "routing");
    RoutingDecision decision;
    decision.destination = JsonRead::required<std::string>(json, "destination");
    decision.primaryCase = JsonRead::optional<std::string>(json, "primary_case");
    decision.confidence = JsonRead::optional<double>(json, "confidence");
    decision.note = JsonRead::optional<std::string>(json, "note");
    return decision;
}

}  // namespace mirelo
