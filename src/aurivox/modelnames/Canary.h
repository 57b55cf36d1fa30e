#pragma once

#include <set>
#include <string>
#include <string_view>

#include "aurivox/asr/canary/CanaryPrecision.h"

// File names of the Canary 1B v2 recognizer (repository canary1bV2).
namespace aurivox::ModelNames::Canary {

inline constexpr std::string_view preprocessor = "Preprocessor";
inline constexpr std::string_view preprocessorFile = "Preprocessor.mlmodelc";
inline constexpr std::string_view projection = "Projection";
inline constexpr std::string_view projectionFile = "Projection.mlmodelc";
inline constexpr std::string_view encoder = "Encoder";
inline constexpr std::string_view encoderInt4 = "EncoderInt4";
inline constexpr std::string_view encoderInt8 = "EncoderInt8";
inline constexpr std::string_view decoder = "Decoder";
inline constexpr std::string_view decoderInt4 = "DecoderInt4";
inline constexpr std::string_view decoderInt8 = "DecoderInt8";
inline constexpr std::string_view vocabularyFile = "vocab.json";

// Preprocessor, projection, the precision's encoder and decoder, and the vocabulary.
std::set<std::string> requiredModels(CanaryPrecision precision);

}  // namespace aurivox::ModelNames::Canary
