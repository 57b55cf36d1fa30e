#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of the Cohere recognizer (repository cohereTranscribeCoreml).
namespace aurivox::ModelNames::CohereTranscribe {

inline constexpr std::string_view encoder = "cohere_encoder";
inline constexpr std::string_view encoderCompiledFile = "cohere_encoder.mlmodelc";
inline constexpr std::string_view decoderCacheExternal = "cohere_decoder_cache_external";
inline constexpr std::string_view decoderCacheExternalCompiledFile = "cohere_decoder_cache_external.mlmodelc";
inline constexpr std::string_view decoderCacheExternalV2 = "cohere_decoder_cache_external_v2";
inline constexpr std::string_view decoderCacheExternalV2CompiledFile = "cohere_decoder_cache_external_v2.mlmodelc";
inline constexpr std::string_view vocab = "vocab.json";

// The encoder, the version-2 decoder and the vocabulary.
std::set<std::string> requiredModels();
// The encoder, the first decoder and the vocabulary.
std::set<std::string> requiredModelsLegacy();

}  // namespace aurivox::ModelNames::CohereTranscribe
