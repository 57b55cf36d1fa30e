/*
 * Converts a recording's sidecar between its struct and JSON. Reading goes member by member and
 * stops at the first bad one with a JsonError, so no partly filled capture reaches the caller. It
 * checks form only: whether the schema is supported and the audio name usable is decided by
 * DeviceInbox.
 */
#include "core/inbox/DeviceCapture.h"

#include "platform/foundation/Iso8601.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Iso8601;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;
using platform::foundation::Uuid;

Json DeviceCapture::toJson() const {
    Json json = Json::object();
    json["schema"] = schema;
    json["id"] = id.string();
    json["deviceName"] = deviceName;
    json["deviceModel"] = deviceModel;
    // Whole seconds only, so a capture whose start has a fraction does not compare equal after a
    // round trip.
    json["startedAt"] = Iso8601::format(startedAt);
    json["duration"] = duration;
    json["audioFilename"] = audioFilename;
    if (titleHint) json["titleHint"] = *titleHint;
    json["appVersion"] = appVersion;
    if (draftTranscript) json["draftTranscript"] = *draftTranscript;
    if (sessionID) json["sessionID"] = *sessionID;
    if (sessionLabel) json["sessionLabel"] = *sessionLabel;
    return json;
}

DeviceCapture DeviceCapture::fromJson(const Json& json) {
    JsonRead::requireObject(json, "sidecar");
    DeviceCapture capture;
    // Any integer is accepted. The inbox compares the version after decoding, so a sidecar of a
    // higher schema is reported as newer only if it still has the members required here.
    capture.schema = JsonRead::required<std::int64_t>(json, "schema");
    auto id = Uuid::parse(JsonRead::required<std::string>(json, "id"));
    if (!id) throw JsonError("Member \"id\" is not a UUID");
    capture.id = *id;
    capture.deviceName = JsonRead::required<std::string>(json, "deviceName");
    capture.deviceModel = JsonRead::required<std::string>(json, "deviceModel");
    auto startedAt = Iso8601::parseWholeSeconds(JsonRead::required<std::string>(json, "startedAt"));
    if (!startedAt) throw JsonError("Member \"startedAt\" is not an ISO 8601 date-time");
    capture.startedAt = *startedAt;
    capture.duration = JsonRead::required<double>(json, "duration");
    capture.audioFilename = JsonRead::required<std::string>(json, "audioFilename");
    // Missing and null both read as no value, while toJson() leaves the key out, so a null does
    // not survive rewriting.
    capture.titleHint = JsonRead::optional<std::string>(json, "titleHint");
    capture.appVersion = JsonRead::required<std::string>(json, "appVersion");
    capture.draftTranscript = JsonRead::optional<std::string>(json, "draftTranscript");
    capture.sessionID = JsonRead::optional<std::string>(json, "sessionID");
    capture.sessionLabel = JsonRead::optional<std::string>(json, "sessionLabel");
    return capture;
}

}  // namespace mirelo
