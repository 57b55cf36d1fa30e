#pragma once

#include <optional>
#include <string_view>

namespace mirelo {

// bakedIn: the engine runs the stage list; handoff: one external command gets the whole recording.
enum class PipelineMode { bakedIn, handoff };

// "bakedIn" or "handoff".
std::string_view rawValue(PipelineMode mode);
// Exact and case-sensitive; no value for any other text.
std::optional<PipelineMode> pipelineMode(std::string_view raw);

}  // namespace mirelo
