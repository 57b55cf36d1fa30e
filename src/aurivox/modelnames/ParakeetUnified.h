#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "aurivox/asr/parakeet/unified/UnifiedEncoderPrecision.h"

// File names of the unified offline and streaming recognizer (repository parakeetUnified).
// The streaming encoders are named after their context sizes ("70_13_13": left, chunk and
// right frames).
namespace aurivox::ModelNames::ParakeetUnified {

inline constexpr std::string_view streamingEncoderInt8File = "parakeet_unified_encoder_streaming_70_13_13_int8.mlmodelc";
inline constexpr std::string_view streamingEncoderFp16File = "parakeet_unified_encoder_streaming_70_13_13.mlmodelc";
inline constexpr std::string_view offlineEncoderInt8File = "parakeet_unified_encoder_int8.mlmodelc";
inline constexpr std::string_view offlineEncoderFp16File = "parakeet_unified_encoder.mlmodelc";
inline constexpr std::string_view decoderFile = "parakeet_unified_decoder.mlmodelc";
inline constexpr std::string_view jointDecisionFile = "parakeet_unified_joint_decision_single_step.mlmodelc";
inline constexpr std::string_view vocab = "vocab.json";
inline constexpr std::string_view metadata = "metadata.json";

// "parakeet_unified_encoder_streaming_<suffix>", then "_int8.mlmodelc" or ".mlmodelc".
std::string streamingEncoderFile(UnifiedEncoderPrecision precision, std::string_view contextSuffix);
std::string_view offlineEncoderFile(UnifiedEncoderPrecision precision);

// Decoder, joint, vocabulary and metadata; a variant that begins with "offline" adds the
// offline encoder, fp16 when the variant ends with "fp16", else int8. Other variants (and
// none) hold no encoder.
std::set<std::string> requiredModels(std::optional<std::string_view> variant);

}  // namespace aurivox::ModelNames::ParakeetUnified
