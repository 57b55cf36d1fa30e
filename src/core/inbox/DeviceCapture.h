#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// The sidecar a companion recorder leaves beside each recording in the device inbox: a
// JSON object whose keys are the field names. Fields are declared in the order of the
// memberwise initialiser, so aggregate initialisation follows it.
struct DeviceCapture {
    // The sidecar format this program writes; sidecars of a higher version are not read.
    static constexpr std::int64_t currentSchema = 2;

    std::int64_t schema = currentSchema;
    platform::foundation::Uuid id;
    std::string deviceName;
    std::string deviceModel;
    platform::foundation::Date startedAt;
    double duration = 0;        // seconds
    std::string audioFilename;  // the audio file's name, in the same Inbox folder
    std::optional<std::string> titleHint;
    std::string appVersion;
    std::optional<std::string> draftTranscript;
    std::optional<std::string> sessionID;
    std::optional<std::string> sessionLabel;

    bool operator==(const DeviceCapture&) const = default;

    // Dates as ISO 8601 in UTC with whole seconds; absent optional fields left out.
    platform::foundation::Json toJson() const;
    // Strict: every required key with its type, "startedAt" an ISO 8601 date-time with a
    // zone designator and no fraction; optional keys may be missing or null, not of another
    // type. Unknown keys are ignored. Throws JsonError.
    static DeviceCapture fromJson(const platform::foundation::Json& json);
};

}  // namespace mirelo
