#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of the chunked speaker diarizer (repository diarizer), the one on the
// app's everyday path: its segmentation and speaker-embedding models.
namespace aurivox::ModelNames::Diarizer {

inline constexpr std::string_view segmentation = "pyannote_segmentation";
inline constexpr std::string_view segmentationFile = "pyannote_segmentation.mlmodelc";
inline constexpr std::string_view embedding = "wespeaker_v2";
inline constexpr std::string_view embeddingFile = "wespeaker_v2.mlmodelc";

std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::Diarizer
