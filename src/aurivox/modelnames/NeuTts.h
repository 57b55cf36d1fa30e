#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of the codec-based token-LM engine NeuTTS-Vel (repository neuTts).
namespace aurivox::ModelNames::NeuTts {

inline constexpr std::string_view prefillFile = "LM-Prefill-T768-M2048-fp16.mlmodelc";
inline constexpr std::string_view decodeFile = "LM-Decode-M2048-fp16-stateful.mlmodelc";
inline constexpr std::string_view codecFile = "NeuCodec-Decoder-fp16.mlmodelc";
inline constexpr std::string_view tokenizerFile = "tokenizer.json";

// The three models; the tokenizer is not part of it.
std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::NeuTts
