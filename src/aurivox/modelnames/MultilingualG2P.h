#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of the byte-level multilingual G2P model (repository multilingualG2p).
namespace aurivox::ModelNames::MultilingualG2P {

inline constexpr std::string_view encoder = "MultilingualG2PEncoder";
inline constexpr std::string_view encoderFile = "MultilingualG2PEncoder.mlmodelc";
inline constexpr std::string_view decoder = "MultilingualG2PDecoder";
inline constexpr std::string_view decoderFile = "MultilingualG2PDecoder.mlmodelc";

std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::MultilingualG2P
