#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// A voice heard in a meeting that waits for the user to name and confirm it, or to dismiss it.
struct SpeakerSuggestion {
    platform::foundation::Uuid id;  // made when the suggestion is queued
    std::string name;               // a proposed name, or empty when none is known
    std::string label;              // the voice's speaker label in its recording's transcript
    std::vector<float> embedding;
    std::string sourceTitle;  // title of the meeting the voice comes from
    platform::foundation::Date suggestedAt;
    std::optional<std::string> sampleAudioPath;  // the voice's clip among the pending clips
    std::optional<std::string> affiliation;
    std::optional<std::string> meetingName;
    std::optional<platform::foundation::Date> meetingDate;
    // The recording's id; it becomes the sample's meeting id when the suggestion is confirmed.
    std::optional<std::string> recordingID;

    // The name trimmed of spaces is not empty (a name of line breaks only counts as named).
    bool isNamed() const;

    bool operator==(const SpeakerSuggestion& other) const;

    // The suggestion object of speakers.json. Throws JsonError on a non-finite embedding value.
    platform::foundation::Json toJson() const;
    // Strict: throws JsonError when a required member is missing or of the wrong form, or an
    // optional one is present, not null and of the wrong type.
    static SpeakerSuggestion fromJson(const platform::foundation::Json& json);
};

}  // namespace mirelo
