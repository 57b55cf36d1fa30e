#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of the FSMN voice-activity models (repository fsmnVad).
namespace aurivox::ModelNames::FsmnVad {

inline constexpr std::string_view preprocessor = "FsmnVadPreprocessor";
inline constexpr std::string_view preprocessorFile = "FsmnVadPreprocessor.mlmodelc";
inline constexpr std::string_view scorer = "FsmnVad";
inline constexpr std::string_view scorerFile = "FsmnVad.mlmodelc";

std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::FsmnVad
