/*
 * Converts the overlay settings to and from a JSON object, with the switches mandatory and the
 * position optional.
 */
#include "core/config/OverlayConfig.h"

#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Json;
using platform::foundation::JsonRead;

Json OverlayConfig::toJson() const {
    Json json{{"enabled", enabled}, {"searchNotes", searchNotes}};
    if (originX) json["originX"] = *originX;
    if (originY) json["originY"] = *originY;
    return json;
}

OverlayConfig OverlayConfig::fromJson(const Json& json) {
    JsonRead::requireObject(json, "overlay");
    OverlayConfig config;
    config.enabled = JsonRead::required<bool>(json, "enabled");
    config.searchNotes = JsonRead::required<bool>(json, "searchNotes");
    // The two coordinates are read independently, as toJson writes them, so one can be present
    // without the other and users of the pair must check both.
    config.originX = JsonRead::optional<double>(json, "originX");
    config.originY = JsonRead::optional<double>(json, "originY");
    return config;
}

}  // namespace mirelo
