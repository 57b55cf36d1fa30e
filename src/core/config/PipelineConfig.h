#pragma once

#include <optional>
#include <vector>

#include "core/config/ExternalCommand.h"
#include "core/config/PipelineMode.h"
#include "core/config/StageConfig.h"
#include "platform/foundation/Json.h"

namespace mirelo {

// How a finished recording is processed: the pipeline section of config.json.
// The stage list is taken as written (it may be empty, repeat or leave out stages) and is
// kept in handoff mode, as the handoff command is kept in bakedIn mode, so switching modes
// back and forth loses nothing.
struct PipelineConfig {
    PipelineMode mode = PipelineMode::bakedIn;
    std::optional<ExternalCommand> handoffCommand;
    std::vector<StageConfig> stages;  // in running order

    bool operator==(const PipelineConfig&) const = default;

    // "mode" and "stages" always, "handoffCommand" only when present.
    platform::foundation::Json toJson() const;
    // Strict: any failure in the mode, the handoff command or any stage throws JsonError.
    static PipelineConfig fromJson(const platform::foundation::Json& json);
};

}  // namespace mirelo
