#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

// File names of the SenseVoice small recognizer (repository senseVoiceSmall).
namespace aurivox::ModelNames::SenseVoice {

inline constexpr std::string_view preprocessor = "SenseVoicePreprocessor";
inline constexpr std::string_view preprocessorFile = "SenseVoicePreprocessor.mlmodelc";
inline constexpr std::string_view encoder = "SenseVoiceSmall";
inline constexpr std::string_view encoderFile = "SenseVoiceSmall.mlmodelc";
inline constexpr std::string_view encoderInt8 = "SenseVoiceSmall_int8";
inline constexpr std::string_view encoderInt8File = "SenseVoiceSmall_int8.mlmodelc";
inline constexpr std::string_view encoderFp32 = "SenseVoiceSmall_fp32";
inline constexpr std::string_view encoderFp32File = "SenseVoiceSmall_fp32.mlmodelc";
inline constexpr std::string_view vocabularyFile = "vocab.json";

// The preprocessor and the default encoder.
std::set<std::string> requiredModels();
// The preprocessor and the encoder of exactly "int8" or "fp32"; the default encoder for none
// or any other text.
std::set<std::string> requiredModels(std::optional<std::string_view> precision);

}  // namespace aurivox::ModelNames::SenseVoice
