#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>

// File names of the multilingual Chatterbox engine (repository chatterbox). The required set
// holds the Core ML models only; auxFiles lists the other files the engine fetches.
namespace aurivox::ModelNames::Chatterbox {

inline constexpr std::string_view prefillFile = "T3-Prefill-T256-M1024-fp16.mlmodelc";
inline constexpr std::string_view decodeFile = "T3-Decode-M1024-fp16-stateful.mlmodelc";
inline constexpr std::string_view flowFile = "Flow-N500-fp16.mlmodelc";
inline constexpr std::string_view vocoderFile = "HiFT-T1000-fp16.mlmodelc";
inline constexpr std::string_view tablesFile = "tables/tables.safetensors";
inline constexpr std::string_view defaultVoiceFile = "tables/voice-default.safetensors";
inline constexpr std::string_view tokenizerFile = "tokenizer/grapheme_mtl_merged_expanded_v1.json";

inline constexpr std::array<std::string_view, 3> auxFiles{tablesFile, defaultVoiceFile, tokenizerFile};

std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::Chatterbox
