#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace mirelo {

// The five pipeline stages, in their running order.
enum class StageID { encode, transcribe, summarize, classify, persist };

inline constexpr std::array<StageID, 5> allStageIDs{StageID::encode, StageID::transcribe, StageID::summarize,
                                                    StageID::classify, StageID::persist};

// "encode", "transcribe", ...: the form in JSON, log lines and error texts.
std::string_view rawValue(StageID id);
// The progress display's words: "Encoding audio", "Transcribing", "Summarizing", "Filing", "Saving".
std::string_view label(StageID id);
// Exact and case-sensitive; no value for any other text.
std::optional<StageID> stageID(std::string_view raw);

}  // namespace mirelo
