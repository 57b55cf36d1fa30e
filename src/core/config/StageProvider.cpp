/*
 * Maps a provider to its JSON form and back: plain strings for the kinds without a command, an
 * object for the external one.
 */
#include "core/config/StageProvider.h"

#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;

Json StageProvider::toJson() const {
    switch (kind_) {
        case Kind::native: return "native";
        case Kind::disabled: return "disabled";
        case Kind::externalCommand: break;
    }
    Json json = Json::object();
    // The dereference relies on the private constructor: only the externalCommand() factory sets
    // this kind, and it always passes a command.
    json["externalCommand"] = command_->toJson();
    return json;
}

StageProvider StageProvider::fromJson(const Json& json) {
    if (json.is_string()) {
        const auto& text = json.get_ref<const std::string&>();
        if (text == "native") return native();
        if (text == "disabled") return disabled();
        throw JsonError("Unknown stage provider '" + text + "'");
    }
    JsonRead::requireObject(json, "The stage provider");
    return externalCommand(ExternalCommand::fromJson(JsonRead::required<Json>(json, "externalCommand")));
}

}  // namespace mirelo
