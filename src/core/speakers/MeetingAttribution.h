#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/speakers/MeetingSpeaker.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"

namespace mirelo {

// Who was heard in one processed recording. Identified by its recording id.
struct MeetingAttribution {
    std::string recordingID;  // the recording's UUID text, exactly as the caller passes it
    std::optional<std::string> meetingName;
    platform::foundation::Date meetingDate;  // when the meeting took place (the recording's start)
    std::optional<std::string> transcriptPath;  // the meeting's markdown note
    std::vector<MeetingSpeaker> speakers;       // in the caller's order

    const std::string& id() const { return recordingID; }
    bool operator==(const MeetingAttribution& other) const;

    // {"meetingDate", "meetingName" when present, "recordingID", "speakers", "transcriptPath"
    // when present}. Throws JsonError on a non-finite embedding value.
    platform::foundation::Json toJson() const;
    // Strict: throws JsonError unless "meetingDate" is a number, "recordingID" a string and
    // "speakers" an array of speakers; "meetingName" and "transcriptPath" may be missing or null.
    static MeetingAttribution fromJson(const platform::foundation::Json& json);
};

}  // namespace mirelo
