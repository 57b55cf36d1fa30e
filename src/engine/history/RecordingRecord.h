#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// One row of the recording history: a recording or typed note, where it stands and the
// paths of what it produced. Every text field is opaque to the store.
struct RecordingRecord {
    enum class Status { recording, processing, completed, failed };

    platform::foundation::Uuid id;
    std::string title;
    platform::foundation::Date recordedAt;  // when the recording started; the sort key
    std::optional<platform::foundation::Date> endedAt;
    std::optional<std::string> activeApp;  // the frontmost application's name at the start
    bool isCall = false;
    Status status = Status::recording;
    std::optional<std::string> captureDir;
    std::optional<std::string> audioPath;
    std::optional<std::string> documentPath;
    std::optional<std::string> destination;
    std::optional<std::string> errorText;
    // The meeting name through Recording::sanitize, "|", and the day as "yyyy-MM-dd".
    std::optional<std::string> callKey;
    std::optional<bool> namedFromWindow;
    std::optional<bool> renamedByUser;
    std::optional<bool> silent;
    // A companion device's capture filed under an id of its own because the device's id was
    // taken: the device's id.
    std::optional<platform::foundation::Uuid> deviceCaptureID;

    bool operator==(const RecordingRecord&) const = default;

    // File URLs of the plain paths; no value when the path is absent.
    std::optional<platform::foundation::Url> documentURL() const;
    std::optional<platform::foundation::Url> audioURL() const;
    // True only when `silent` is present and true.
    bool isEmpty() const;

    // "recording", "processing", "completed", "failed".
    static std::string_view rawValue(Status status);
    static std::optional<Status> statusNamed(std::string_view raw);

    // The history file's form: dates as ISO 8601 in UTC with whole seconds, absent optional
    // fields left out.
    platform::foundation::Json toJson() const;
    // Strict: "id", "title", "recordedAt", "isCall" and "status" must be there with their
    // types; an optional key may be missing or null, but of another type it fails the row.
    // Throws JsonError.
    static RecordingRecord fromJson(const platform::foundation::Json& json);
};

}  // namespace mirelo
