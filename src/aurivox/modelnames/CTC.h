#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of the CTC recognizers (repositories parakeetCtc110m and parakeetCtc06b).
namespace aurivox::ModelNames::CTC {

inline constexpr std::string_view melSpectrogram = "MelSpectrogram";
inline constexpr std::string_view melSpectrogramPath = "MelSpectrogram.mlmodelc";
inline constexpr std::string_view audioEncoder = "AudioEncoder";
inline constexpr std::string_view audioEncoderPath = "AudioEncoder.mlmodelc";
inline constexpr std::string_view vocabularyPath = "vocab.json";

// The two models; not the vocabulary.
std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::CTC
