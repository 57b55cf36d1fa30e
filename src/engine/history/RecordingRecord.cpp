/*
 * Turns a history row into JSON and back. The two directions name their keys separately, so a
 * field added to one must be added to the other, or it is lost at the next load and save. Reading
 * stops at the first member that breaks the rules and throws, so a caller gets a full row or none.
 * Status values and dates pass through small helpers that fix their spelling in the file.
 */
#include "engine/history/RecordingRecord.h"

#include "platform/foundation/Iso8601.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Date;
using platform::foundation::Iso8601;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;
using platform::foundation::Url;
using platform::foundation::Uuid;

namespace {

// A missing member and a null one count the same, but a value that is there must be a valid date
// even when it is optional: "endedAt": null gives no date, "endedAt": 5 throws. With `required`
// set, the result always holds a value.
std::optional<Date> readDate(const Json& json, std::string_view key, bool required) {
    const Json* member = JsonRead::find(json, key);
    if (!member || member->is_null()) {
        if (!required) return std::nullopt;
        throw JsonError("Member \"" + std::string(key) + "\" is missing");
    }
    if (!member->is_string()) throw JsonError("Member \"" + std::string(key) + "\" is not a date");
    auto date = Iso8601::parseWholeSeconds(member->get_ref<const std::string&>());
    if (!date) throw JsonError("Member \"" + std::string(key) + "\" is not an ISO 8601 date-time");
    return date;
}

// Tests presence, not truth: a `silent` of false is written as false, and only an absent one
// leaves the key out. This keeps "not known" apart from "no" across a save and a load.
template <typename T>
void put(Json& json, const char* key, const std::optional<T>& value) {
    if (value) json[key] = *value;
}

}  // namespace

std::optional<Url> RecordingRecord::documentURL() const {
    if (!documentPath) return std::nullopt;
    return Url::fileURL(*documentPath);
}

std::optional<Url> RecordingRecord::audioURL() const {
    if (!audioPath) return std::nullopt;
    return Url::fileURL(*audioPath);
}

bool RecordingRecord::isEmpty() const { return silent.value_or(false); }

std::string_view RecordingRecord::rawValue(Status status) {
    // Without a default case, compilers can warn when a new status is not handled here. The return
    // after the switch covers a value outside the enum.
    switch (status) {
        case Status::recording: return "recording";
        case Status::processing: return "processing";
        case Status::completed: return "completed";
        case Status::failed: return "failed";
    }
    return "recording";
}

std::optional<RecordingRecord::Status> RecordingRecord::statusNamed(std::string_view raw) {
    // Compares with rawValue, so the spellings live in one place, and case matters: "Completed"
    // finds nothing. A new status must join this list too, or rows saved with it will no longer
    // load.
    for (const Status s : {Status::recording, Status::processing, Status::completed, Status::failed})
        if (rawValue(s) == raw) return s;
    return std::nullopt;
}

Json RecordingRecord::toJson() const {
    Json json = Json::object();
    json["id"] = id.string();
    json["title"] = title;
    json["recordedAt"] = Iso8601::format(recordedAt);
    // Dates and ids are written directly rather than through put, because they must first become
    // text.
    if (endedAt) json["endedAt"] = Iso8601::format(*endedAt);
    put(json, "activeApp", activeApp);
    json["isCall"] = isCall;
    json["status"] = std::string(rawValue(status));
    put(json, "captureDir", captureDir);
    put(json, "audioPath", audioPath);
    put(json, "documentPath", documentPath);
    put(json, "destination", destination);
    put(json, "errorText", errorText);
    put(json, "callKey", callKey);
    put(json, "namedFromWindow", namedFromWindow);
    put(json, "renamedByUser", renamedByUser);
    put(json, "silent", silent);
    if (deviceCaptureID) json["deviceCaptureID"] = deviceCaptureID->string();
    return json;
}

RecordingRecord RecordingRecord::fromJson(const Json& json) {
    // Comes first, so that the member lookups below work on an object.
    JsonRead::requireObject(json, "history row");
    RecordingRecord row;

    auto id = Uuid::parse(JsonRead::required<std::string>(json, "id"));
    if (!id) throw JsonError("Member \"id\" is not a UUID");
    row.id = *id;
    row.title = JsonRead::required<std::string>(json, "title");
    // The dereference relies on `true`: readDate then throws instead of returning no value.
    row.recordedAt = *readDate(json, "recordedAt", true);
    row.endedAt = readDate(json, "endedAt", false);
    row.activeApp = JsonRead::optional<std::string>(json, "activeApp");
    row.isCall = JsonRead::required<bool>(json, "isCall");
    auto status = statusNamed(JsonRead::required<std::string>(json, "status"));
    // An unknown status is not replaced by a default; it fails the row, and with it the load of
    // the whole history list.
    if (!status) throw JsonError("Member \"status\" is not a known status");
    row.status = *status;
    row.captureDir = JsonRead::optional<std::string>(json, "captureDir");
    row.audioPath = JsonRead::optional<std::string>(json, "audioPath");
    row.documentPath = JsonRead::optional<std::string>(json, "documentPath");
    row.destination = JsonRead::optional<std::string>(json, "destination");
    row.errorText = JsonRead::optional<std::string>(json, "errorText");
    row.callKey = JsonRead::optional<std::string>(json, "callKey");
    row.namedFromWindow = JsonRead::optional<bool>(json, "namedFromWindow");
    row.renamedByUser = JsonRead::optional<bool>(json, "renamedByUser");
    row.silent = JsonRead::optional<bool>(json, "silent");
    if (const auto device = JsonRead::optional<std::string>(json, "deviceCaptureID")) {
        row.deviceCaptureID = Uuid::parse(*device);
        // A malformed id fails the row instead of being dropped, since the next save would
        // otherwise erase it from the file.
        if (!row.deviceCaptureID) throw JsonError("Member \"deviceCaptureID\" is not a UUID");
    }
    return row;
}

}  // namespace mirelo
