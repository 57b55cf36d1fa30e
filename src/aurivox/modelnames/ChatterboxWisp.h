#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>

#include "aurivox/tts/chatterbox/wisp/ChatterboxWispOutputCapacity.h"

// File names of the smaller Chatterbox engine, Chatterbox Wisp (repository chatterboxWisp).
// The required sets hold the Core ML models only; auxFiles lists the other files it fetches.
namespace aurivox::ModelNames::ChatterboxWisp {

inline constexpr std::string_view prefillFile = "T3Wisp-Prefill-T512-M1536-fp16.mlmodelc";
inline constexpr std::string_view decodeFile = "T3Wisp-Decode-M1536-fp16-stateful.mlmodelc";
inline constexpr std::string_view flowFile = "FlowMean-N500-fp16.mlmodelc";
inline constexpr std::string_view vocoderFile = "HiFT-T1000-fp16.mlmodelc";
inline constexpr std::string_view flowFileExtended = "FlowMean-N1000-fp16.mlmodelc";
inline constexpr std::string_view vocoderFileExtended = "HiFT-T2000-fp16.mlmodelc";
inline constexpr std::string_view tablesFile = "tables/tables.safetensors";
inline constexpr std::string_view defaultVoiceFile = "tables/voice-default.safetensors";
inline constexpr std::string_view vocabFile = "tokenizer/vocab.json";
inline constexpr std::string_view mergesFile = "tokenizer/merges.txt";
inline constexpr std::string_view addedTokensFile = "tokenizer/added_tokens.json";

inline constexpr std::array<std::string_view, 5> auxFiles{tablesFile, defaultVoiceFile, vocabFile, mergesFile,
                                                         addedTokensFile};

// The standard capacity's models.
std::set<std::string> requiredModels();
// standard: requiredModels; extended: the same prefill and decode with the longer flow and
// vocoder.
std::set<std::string> requiredModels(ChatterboxWispOutputCapacity capacity);

}  // namespace aurivox::ModelNames::ChatterboxWisp
