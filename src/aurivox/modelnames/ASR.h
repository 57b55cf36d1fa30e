#pragma once

#include <set>
#include <string>
#include <string_view>

#include "aurivox/ParakeetEncoderPrecision.h"
#include "aurivox/Repo.h"

// File names of the Parakeet TDT recognizers (versions 2 and 3 and their relatives). No set
// of this family holds the vocabulary or the CTC head.
namespace aurivox::ModelNames::ASR {

inline constexpr std::string_view preprocessor = "Preprocessor";
inline constexpr std::string_view preprocessorFile = "Preprocessor.mlmodelc";
inline constexpr std::string_view encoder = "Encoder";
inline constexpr std::string_view encoderFile = "Encoder.mlmodelc";
inline constexpr std::string_view encoderV2File = "Encoder_v2.mlmodelc";
inline constexpr std::string_view encoderInt4File = "EncoderInt4.mlmodelc";
inline constexpr std::string_view decoder = "Decoder";
inline constexpr std::string_view decoderFile = "Decoder.mlmodelc";
inline constexpr std::string_view joint = "JointDecision";
inline constexpr std::string_view jointFile = "JointDecision.mlmodelc";
inline constexpr std::string_view jointV3File = "JointDecisionv3.mlmodelc";
inline constexpr std::string_view ctcHead = "CtcHead";
inline constexpr std::string_view ctcHeadFile = "CtcHead.mlmodelc";
inline constexpr std::string_view vocabularyFile = "parakeet_vocab.json";

// The vocabulary file of a repository: "parakeet_vocab.json" for every one.
std::string_view vocabulary(Repo repo);

// Version 2: preprocessor, encoder, decoder and joint.
std::set<std::string> requiredModels();
// The fused TDT-CTC 110M model: preprocessor, decoder and joint, without an encoder.
std::set<std::string> requiredModelsFused();
// Version 3: preprocessor, the precision's encoder, decoder and the version-3 joint.
std::set<std::string> requiredModelsV3(ParakeetEncoderPrecision precision);

}  // namespace aurivox::ModelNames::ASR
