#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of the English G2P model of the speech-synthesis front ends (repository kokoro).
namespace aurivox::ModelNames::G2P {

inline constexpr std::string_view encoder = "G2PEncoder";
inline constexpr std::string_view encoderFile = "G2PEncoder.mlmodelc";
inline constexpr std::string_view decoder = "G2PDecoder";
inline constexpr std::string_view decoderFile = "G2PDecoder.mlmodelc";
inline constexpr std::string_view vocabulary = "g2p_vocab";
inline constexpr std::string_view vocabularyFile = "g2p_vocab.json";

// The encoder, the decoder and the vocabulary.
std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::G2P
