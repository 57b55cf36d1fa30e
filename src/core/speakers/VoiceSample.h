#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"

namespace mirelo {

// One voice embedding taken from one meeting.
struct VoiceSample {
    // The recording's id as the caller passed it; absent for the user's own voice enrolled by
    // the diarizer and for a sample made from the older single-embedding form.
    std::optional<std::string> meetingID;
    std::vector<float> embedding;
    platform::foundation::Date date;

    // Every field; text compared up to canonical equivalence, embeddings element by element.
    bool operator==(const VoiceSample& other) const;

    // {"date", "embedding", "meetingID" when present}. Throws JsonError on a non-finite value.
    platform::foundation::Json toJson() const;
    // Throws JsonError without "embedding" or "date", or with a "meetingID" that is neither
    // null nor a string.
    static VoiceSample fromJson(const platform::foundation::Json& json);
};

}  // namespace mirelo
