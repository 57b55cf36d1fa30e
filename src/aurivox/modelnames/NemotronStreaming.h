#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of the Nemotron English streaming recognizer, shared by its three
// repositories by chunk length. The required set names the int8 encoder inside the folder
// "encoder", not encoderFile.
namespace aurivox::ModelNames::NemotronStreaming {

inline constexpr std::string_view preprocessor = "preprocessor";
inline constexpr std::string_view preprocessorFile = "preprocessor.mlmodelc";
inline constexpr std::string_view encoder = "encoder";
inline constexpr std::string_view encoderFile = "encoder.mlmodelc";
inline constexpr std::string_view encoderInt8File = "encoder/encoder_int8.mlmodelc";
inline constexpr std::string_view decoder = "decoder";
inline constexpr std::string_view decoderFile = "decoder.mlmodelc";
inline constexpr std::string_view joint = "joint";
inline constexpr std::string_view jointFile = "joint.mlmodelc";
inline constexpr std::string_view decoderJointFile = "decoder_joint.mlmodelc";
inline constexpr std::string_view tokenizer = "tokenizer.json";
inline constexpr std::string_view metadata = "metadata.json";

std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::NemotronStreaming
