#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace mirelo {

// One voice heard in a processed recording. Identified by its label.
struct MeetingSpeaker {
    std::string label;  // its label in the meeting's transcript: a name, "Me" or an anonymous label
    std::vector<float> embedding;
    std::optional<std::string> clipPath;  // a short audio clip of the speaker
    bool isSelf = false;

    const std::string& id() const { return label; }
    bool operator==(const MeetingSpeaker& other) const;

    // {"clipPath" when present, "embedding", "isSelf", "label"}. Throws JsonError on a
    // non-finite embedding value.
    platform::foundation::Json toJson() const;
    // Strict: throws JsonError unless "embedding", a Boolean "isSelf" and "label" are there;
    // "clipPath" may be missing or null.
    static MeetingSpeaker fromJson(const platform::foundation::Json& json);
};

}  // namespace mirelo
