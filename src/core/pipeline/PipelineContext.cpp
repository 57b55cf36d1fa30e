/*
 * Converts a pipeline context to JSON and back. toJson() leaves out optional members that are not
 * set, and fromJson() reads a missing one as unset. The recording, final paths, scratch folder and
 * user info are required, and a missing or mistyped one throws, so a caller gets a complete
 * context or an exception. Both directions must use the same key names and be given the same date
 * encoding.
 */
#include "core/pipeline/PipelineContext.h"

#include "platform/foundation/JsonRead.h"
#include "platform/foundation/JsonUrl.h"

namespace mirelo {

using platform::foundation::DateEncoding;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;
using platform::foundation::JsonUrl;
using platform::foundation::Url;

namespace {

// A null member counts as missing here, so callers can go straight to checking its type.
const Json& requiredMember(const Json& json, std::string_view key) {
    const Json* member = JsonRead::find(json, key);
    if (!member || member->is_null()) throw JsonError("Member \"" + std::string(key) + "\" is missing");
    return *member;
}

}  // namespace

Json PipelineContext::toJson(DateEncoding dates) const {
    Json json = Json::object();
    json["recording"] = recording.toJson(dates);
    if (archivedAudioURL) json["archivedAudioURL"] = archivedAudioURL->absoluteString();
    if (transcriptURL) json["transcriptURL"] = transcriptURL->absoluteString();
    if (summaryURL) json["summaryURL"] = summaryURL->absoluteString();
    if (routing) json["routing"] = routing->toJson();
    if (forcedDestination) json["forcedDestination"] = *forcedDestination;
    // Written even when empty, because fromJson() requires the member: no paths are stored as [],
    // not left out.
    Json paths = Json::array();
    for (const auto& path : finalPaths) paths.push_back(path.absoluteString());
    json["finalPaths"] = std::move(paths);
    json["scratchDir"] = scratchDir.absoluteString();
    json["userInfo"] = userInfo;
    return json;
}

PipelineContext PipelineContext::fromJson(const Json& json, DateEncoding dates) {
    JsonRead::requireObject(json, "context");
    PipelineContext context;
    context.recording = Recording::fromJson(requiredMember(json, "recording"), dates);
    context.archivedAudioURL = JsonUrl::optional(json, "archivedAudioURL");
    context.transcriptURL = JsonUrl::optional(json, "transcriptURL");
    context.summaryURL = JsonUrl::optional(json, "summaryURL");
    // An explicit null reads like a missing member and leaves `routing` unset; any other value
    // must parse as a decision.
    if (const Json* routing = JsonRead::find(json, "routing"); routing && !routing->is_null())
        context.routing = RoutingDecision::fromJson(*routing);
    context.forcedDestination = JsonRead::optional<std::string>(json, "forcedDestination");

    const Json& paths = requiredMember(json, "finalPaths");
    // Checked first because iterating over a JSON object would also work and would take its values
    // for paths.
    if (!paths.is_array()) throw JsonError("Member \"finalPaths\" is not an array");
    for (const auto& path : paths) context.finalPaths.push_back(JsonUrl::from(path, "finalPaths"));

    context.scratchDir = JsonUrl::from(requiredMember(json, "scratchDir"), "scratchDir");

    const Json& info = requiredMember(json, "userInfo");
    if (!info.is_object()) throw JsonError("Member \"userInfo\" is not an object");
    for (const auto& [key, value] : info.items()) {
        // Checked for each entry so that the error names the offending key; a number such as 3 is
        // refused, not converted to "3".
        if (!value.is_string()) throw JsonError("userInfo \"" + key + "\" is not a string");
        context.userInfo[key] = value.get<std::string>();
    }
    return context;
}

}  // namespace mirelo
