#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of the end-of-utterance streaming recognizer, shared by its three
// repositories by chunk length (parakeetEou160, parakeetEou320, parakeetEou1280).
namespace aurivox::ModelNames::ParakeetEOU {

inline constexpr std::string_view encoder = "streaming_encoder";
inline constexpr std::string_view encoderFile = "streaming_encoder.mlmodelc";
inline constexpr std::string_view decoder = "decoder";
inline constexpr std::string_view decoderFile = "decoder.mlmodelc";
inline constexpr std::string_view joint = "joint_decision";
inline constexpr std::string_view jointFile = "joint_decision.mlmodelc";
inline constexpr std::string_view vocab = "vocab.json";

std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::ParakeetEOU
