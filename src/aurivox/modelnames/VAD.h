#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of the Silero voice-activity model (repository vad).
namespace aurivox::ModelNames::VAD {

inline constexpr std::string_view sileroVad = "silero-vad-unified-256ms-v6.2.1";
inline constexpr std::string_view sileroVadFile = "silero-vad-unified-256ms-v6.2.1.mlmodelc";

std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::VAD
