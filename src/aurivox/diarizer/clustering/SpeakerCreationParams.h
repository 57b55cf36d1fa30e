#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace aurivox {

// What a validated speaker creation would build.
struct SpeakerCreationParams {
    // The name falls back to "Speaker <id>"; everything else is stored as given.
    SpeakerCreationParams(std::string id, std::optional<std::string> name, float duration, std::vector<float> embedding,
                          platform::foundation::Date createdAt, platform::foundation::Date updatedAt);

    std::string id;
    std::string name;
    float duration;
    std::vector<float> embedding;
    platform::foundation::Date createdAt;
    platform::foundation::Date updatedAt;
};

}  // namespace aurivox
