#pragma once

#include <string>
#include <vector>

#include "core/speakers/SpeakerProfile.h"
#include "core/speakers/SpeakerSuggestion.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"

namespace mirelo::detail {

// The top-level record of speakers.json.
struct FileShape {
    std::vector<SpeakerProfile> profiles;
    std::vector<SpeakerSuggestion> suggestions;  // oldest first
    std::vector<std::string> declinedNames;
    std::vector<std::vector<float>> declinedEmbeddings;  // oldest first

    // Compact, keys sorted, "/" escaped, all four lists always present. Throws JsonError when
    // an embedding holds a value that is not a finite number.
    std::string encode() const;

    // Each list on its own: a list that is not an array of the right kind, or one element of
    // which fails to read, is left empty; a missing list is empty without loss. What was there
    // but could not be read is named in `unreadable`. `object` must be a JSON object.
    static FileShape decode(const platform::foundation::Json& object, platform::foundation::Date readAt,
                            std::vector<std::string>& unreadable);
};

}  // namespace mirelo::detail
