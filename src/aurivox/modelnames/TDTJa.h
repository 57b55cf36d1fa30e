#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of the Japanese TDT recognizer (repository parakeetJa).
namespace aurivox::ModelNames::TDTJa {

inline constexpr std::string_view preprocessor = "Preprocessor";
inline constexpr std::string_view preprocessorFile = "Preprocessor.mlmodelc";
inline constexpr std::string_view encoder = "Encoder";
inline constexpr std::string_view encoderFile = "Encoder.mlmodelc";
inline constexpr std::string_view decoder = "Decoderv2";
inline constexpr std::string_view decoderFile = "Decoderv2.mlmodelc";
inline constexpr std::string_view joint = "Jointerv2";
inline constexpr std::string_view jointFile = "Jointerv2.mlmodelc";
inline constexpr std::string_view vocabularyFile = "vocab.json";

// The four models; not the vocabulary.
std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::TDTJa
