#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of the Nemotron 3 diarizer's assets (repository nemotron3Diarization).
namespace aurivox::ModelNames::Nemotron3 {

inline constexpr std::string_view silenceEmbeddingFile = "learnable_sil_emb.bin";
inline constexpr std::string_view preEncodeProjectionFile = "pre_encode_proj_t.bin";
inline constexpr std::string_view weightsVersion = "ga-2026-09-23";
// The marker file in which the diarizer's loader records the weights version a folder holds.
inline constexpr std::string_view weightsVersionFile = ".aurivox-nemotron3-weights";

std::set<std::string> requiredAssets();

}  // namespace aurivox::ModelNames::Nemotron3
