/*
 * Maps pipeline modes to names and back; PipelineConfig turns a name without a mode into a
 * JsonError.
 */
#include "core/config/PipelineMode.h"

namespace mirelo {

std::string_view rawValue(PipelineMode mode) {
    switch (mode) {
        case PipelineMode::bakedIn: return "bakedIn";
        case PipelineMode::handoff: return "handoff";
    }
    return "";
}

std::optional<PipelineMode> pipelineMode(std::string_view raw) {
    if (raw == "bakedIn") return PipelineMode::bakedIn;
    if (raw == "handoff") return PipelineMode::handoff;
    return std::nullopt;
}

}  // namespace mirelo
