/*
 * Converts one stage entry to and from JSON, leaving the "provider" member to StageProvider;
 * reading is strict and replaces nothing by a default.
 */
#include "core/config/StageConfig.h"

#include <string>

#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;

Json StageConfig::toJson() const {
    Json json = Json::object();
    json["id"] = std::string(rawValue(id));
    json["provider"] = provider.toJson();
    return json;
}

StageConfig StageConfig::fromJson(const Json& json) {
    JsonRead::requireObject(json, "The stage");
    const auto raw = JsonRead::required<std::string>(json, "id");
    const auto id = stageID(raw);
    if (!id) throw JsonError("Unknown stage id '" + raw + "'");
    // Fetched as plain Json because a provider may be a string or an object;
    // StageProvider::fromJson tells them apart.
    return StageConfig{*id, StageProvider::fromJson(JsonRead::required<Json>(json, "provider"))};
}

}  // namespace mirelo
