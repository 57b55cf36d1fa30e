#pragma once

#include "core/config/StageProvider.h"
#include "core/pipeline/StageID.h"
#include "platform/foundation/Json.h"

namespace mirelo {

// One entry of the pipeline's stage list: which stage, and who carries it out.
struct StageConfig {
    StageID id = StageID::encode;
    StageProvider provider = StageProvider::native();

    bool operator==(const StageConfig&) const = default;

    platform::foundation::Json toJson() const;
    // Throws JsonError when "id" is not one of the five stage names or "provider" does not decode.
    static StageConfig fromJson(const platform::foundation::Json& json);
};

}  // namespace mirelo
