#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of the CAM++ speaker-embedding models (repository campPlus).
namespace aurivox::ModelNames::CampPlus {

inline constexpr std::string_view preprocessor = "CamPlusPreprocessor";
inline constexpr std::string_view preprocessorFile = "CamPlusPreprocessor.mlmodelc";
inline constexpr std::string_view model = "CamPlusPlus";
inline constexpr std::string_view modelFile = "CamPlusPlus.mlmodelc";

std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::CampPlus
