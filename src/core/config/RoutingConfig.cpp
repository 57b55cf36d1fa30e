/*
 * Reads and writes the routing settings, tolerating damage section by section. Destinations, the
 * script and session profiles are parsed by functions that may throw; fromJson catches the
 * JsonError for each section, records the section as lost and carries on with the next. Only a
 * value that is not an object makes the whole read fail.
 */
#include "core/config/RoutingConfig.h"

#include "core/config/detail/LenientRead.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;

std::string_view rawValue(RoutingConfig::Mode mode) {
    switch (mode) {
        case RoutingConfig::Mode::automatic: return "automatic";
        case RoutingConfig::Mode::script: return "script";
        case RoutingConfig::Mode::off: return "off";
    }
    return "";
}

std::optional<RoutingConfig::Mode> routingMode(std::string_view raw) {
    if (raw == "automatic") return RoutingConfig::Mode::automatic;
    if (raw == "script") return RoutingConfig::Mode::script;
    if (raw == "off") return RoutingConfig::Mode::off;
    return std::nullopt;
}

Json RoutingConfig::Destination::toJson() const { return Json{{"path", path}, {"keywords", keywords}}; }

// Strict, unlike the settings around it: a missing or mistyped member throws, and
// RoutingConfig::fromJson answers by dropping the entire destination list.
RoutingConfig::Destination RoutingConfig::Destination::fromJson(const Json& json) {
    JsonRead::requireObject(json, "The destination");
    Destination destination;
    destination.path = JsonRead::required<std::string>(json, "path");
    destination.keywords = JsonRead::required<std::vector<std::string>>(json, "keywords");
    return destination;
}

Json RoutingConfig::toJson() const {
    Json json = Json::object();
    json["mode"] = std::string(rawValue(mode));
    json["fallback"] = fallback;
    json["confidenceThreshold"] = confidenceThreshold;
    Json list = Json::array();
    for (const auto& destination : destinations) list.push_back(destination.toJson());
    json["destinations"] = std::move(list);
    // The script is left out when unset, whereas both lists are written even when empty.
    if (script) json["script"] = script->toJson();
    Json profiles = Json::array();
    for (const auto& profile : sessions) profiles.push_back(profile.toJson());
    json["sessions"] = std::move(profiles);
    return json;
}

RoutingConfig RoutingConfig::fromJson(const Json& json, std::vector<std::string>* unreadable) {
    JsonRead::requireObject(json, "The routing settings");
    const detail::LenientRead read(json, unreadable);
    RoutingConfig config;
    if (auto raw = read.value<std::string>("mode")) {
        // Names match exactly, so "Script" with a capital is reported as lost and the default mode
        // stays in force.
        if (auto mode = routingMode(*raw))
            config.mode = *mode;
        else
            read.lost("mode");
    }
    read.into(config.fallback, "fallback");
    read.into(config.confidenceThreshold, "confidenceThreshold");
    if (const Json* list = read.member("destinations")) {
        try {
            if (!list->is_array()) throw JsonError("Member \"destinations\" has the wrong type");
            for (const auto& element : *list) config.destinations.push_back(Destination::fromJson(element));
        } catch (const JsonError&) {
            // Entries parsed before the bad one are already in the list, so it must be emptied to
            // keep the section all or nothing. If the third of three destinations fails, the first
            // two go as well.
            config.destinations.clear();
            read.lost("destinations");
        }
    }
    if (const Json* command = read.member("script")) {
        try {
            // The assignment happens only once parsing has succeeded, so after a failure the
            // script is still unset and needs no clearing.
            config.script = ExternalCommand::fromJson(*command);
        } catch (const JsonError&) {
            read.lost("script");
        }
    }
    if (const Json* list = read.member("sessions")) {
        // Profiles that lose a member keep the rest; note such losses without letting them
        // leak out when the whole list is dropped anyway.
        std::vector<std::string> partial;
        try {
            if (!list->is_array()) throw JsonError("Member \"sessions\" has the wrong type");
            for (const auto& element : *list)
                config.sessions.push_back(SessionProfile::fromJson(element, &partial, "sessions."));
            // Reached only when every profile has parsed. If the first profile loses a member and
            // the second throws, the first one's loss is discarded with the list and just
            // "sessions" is recorded.
            if (unreadable) unreadable->insert(unreadable->end(), partial.begin(), partial.end());
        } catch (const JsonError&) {
            config.sessions.clear();
            read.lost("sessions");
        }
    }
    return config;
}

}  // namespace mirelo
