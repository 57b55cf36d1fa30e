/*
 * Converts a session to the JSON object it is stored as, and back. Writing leaves out absent
 * optional fields; reading is strict and stops with JsonError at a value of the wrong form, so a
 * half-read session is never returned. The date helpers at the top tell an absent member from a
 * malformed one, and the end reason goes through one pair of text conversions in both directions.
 */
#include "core/sessions/ActiveSession.h"

#include "platform/foundation/Iso8601.h"
#include "platform/foundation/JsonDate.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Date;
using platform::foundation::DateEncoding;
using platform::foundation::Iso8601;
using platform::foundation::Json;
using platform::foundation::JsonDate;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;
using platform::foundation::Uuid;

namespace {

Date dateIn(const Json& value, std::string_view key) {
    // The whole-second form this file is written in; a fraction or another form is refused.
    const auto date = value.is_string() ? Iso8601::parseWholeSeconds(value.get_ref<const std::string&>()) : std::nullopt;
    // One message serves both cases: a member that is not a string and a string that does not
    // parse each leave the date empty.
    if (!date) throw JsonError("Member \"" + std::string(key) + "\" is not an ISO 8601 date-time");
    return *date;
}

// Missing and null both read as no date, but a member that is there with a bad value still throws
// from dateIn, so damage is not taken for absence.
std::optional<Date> optionalDate(const Json& json, std::string_view key) {
    const Json* member = JsonRead::find(json, key);
    if (!member || member->is_null()) return std::nullopt;
    return dateIn(*member, key);
}

// Unlike optionalDate, absence is an error here, and null counts as absence.
Date activeSessionRequiredDate(const Json& json, std::string_view key) {
    const Json* member = JsonRead::find(json, key);
    if (!member || member->is_null()) throw JsonError("Member \"" + std::string(key) + "\" is missing");
    return dateIn(*member, key);
}

}  // namespace

std::string_view ActiveSession::rawValue(EndReason reason) {
    switch (reason) {
        case EndReason::explicit_: return "explicit";
        case EndReason::idle: return "idle";
        case EndReason::hardStop: return "hardStop";
    }
    // Reached only with a value outside the enumerators.
    return "explicit";
}

// Compares against rawValue, so the spelling lives in one place. The match is exact: "Idle" gives
// none. The list of reasons is written out by hand, and an enumerator left out of it would be
// saved by toJson and then refused by fromJson.
std::optional<ActiveSession::EndReason> ActiveSession::endReasonFromRaw(std::string_view raw) {
    for (const EndReason reason : {EndReason::explicit_, EndReason::idle, EndReason::hardStop})
        if (rawValue(reason) == raw) return reason;
    return std::nullopt;
}

// In each initialiser the name in brackets is the parameter, so the last activity falls back to
// the start passed in, whatever the order of the fields.
ActiveSession::ActiveSession(std::string profileID, Date startedAt, std::optional<std::string> label,
                             std::optional<Date> lastActivityAt, std::vector<Uuid> recordingIDs,
                             std::optional<Date> endedAt, std::optional<EndReason> endReason,
                             std::optional<Date> completedAt)
    : profileID(std::move(profileID)),
      label(std::move(label)),
      startedAt(startedAt),
      lastActivityAt(lastActivityAt.value_or(startedAt)),
      recordingIDs(std::move(recordingIDs)),
      endedAt(endedAt),
      endReason(endReason),
      completedAt(completedAt) {}

Json ActiveSession::toJson() const {
    Json json = Json::object();
    json["profileID"] = profileID;
    if (label) json["label"] = *label;
    json["startedAt"] = JsonDate::encode(startedAt, DateEncoding::iso8601);
    json["lastActivityAt"] = JsonDate::encode(lastActivityAt, DateEncoding::iso8601);
    // Written even when empty, because fromJson requires the member.
    Json ids = Json::array();
    for (const Uuid& id : recordingIDs) ids.push_back(id.string());
    json["recordingIDs"] = std::move(ids);
    if (endedAt) json["endedAt"] = JsonDate::encode(*endedAt, DateEncoding::iso8601);
    if (endReason) json["endReason"] = std::string(rawValue(*endReason));
    if (completedAt) json["completedAt"] = JsonDate::encode(*completedAt, DateEncoding::iso8601);
    return json;
}

ActiveSession ActiveSession::fromJson(const Json& json) {
    JsonRead::requireObject(json, "The session");
    ActiveSession session;
    session.profileID = JsonRead::required<std::string>(json, "profileID");
    session.label = JsonRead::optional<std::string>(json, "label");
    session.startedAt = activeSessionRequiredDate(json, "startedAt");
    session.lastActivityAt = activeSessionRequiredDate(json, "lastActivityAt");
    const Json& ids = JsonRead::required<Json>(json, "recordingIDs");
    if (!ids.is_array()) throw JsonError("Member \"recordingIDs\" has the wrong type");
    for (const Json& element : ids) {
        const auto id = element.is_string() ? Uuid::parse(element.get_ref<const std::string&>()) : std::nullopt;
        if (!id) throw JsonError("Member \"recordingIDs\" holds an element that is not a UUID");
        session.recordingIDs.push_back(*id);
    }
    session.endedAt = optionalDate(json, "endedAt");
    if (const auto raw = JsonRead::optional<std::string>(json, "endReason")) {
        session.endReason = endReasonFromRaw(*raw);
        // Refused rather than dropped: without this an ended session would read as one that had no
        // reason recorded.
        if (!session.endReason) throw JsonError("Member \"endReason\" is not a known end reason");
    }
    session.completedAt = optionalDate(json, "completedAt");
    return session;
}

}  // namespace mirelo
