#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of Kokoro as seven Core ML stages (repositories zeziduDod, zeziduDodZh and
// zeziduDodJa). The stage constants are file names themselves.
namespace aurivox::ModelNames::ZeziduDod {

inline constexpr std::string_view albert = "KokoroAlbert.mlmodelc";
inline constexpr std::string_view postAlbert = "KokoroPostAlbert.mlmodelc";
inline constexpr std::string_view alignment = "KokoroAlignment.mlmodelc";
inline constexpr std::string_view prosody = "KokoroProsody.mlmodelc";
inline constexpr std::string_view noise = "KokoroNoise_v2.mlmodelc";
inline constexpr std::string_view vocoder = "KokoroVocoder.mlmodelc";
inline constexpr std::string_view tail = "KokoroTail_v2.mlmodelc";
inline constexpr std::string_view vocab = "vocab.json";
inline constexpr std::string_view defaultVoiceFile = "af_heart.bin";
inline constexpr std::string_view defaultVoiceFileZh = "voices/zf_001.bin";
inline constexpr std::string_view defaultVoiceFileJa = "voices/jf_alpha.bin";
inline constexpr std::string_view g2pwModelZh = "g2pw/g2pw.mlmodelc";

// The seven stages; built once.
std::set<std::string> requiredCoreMLModels();
// The stages with the vocabulary and the English default voice (nine names).
std::set<std::string> requiredModels();
// The stages with the vocabulary, the Mandarin default voice and the g2pW model (ten names).
std::set<std::string> requiredModelsZh();
// The stages with the vocabulary and the Japanese default voice (nine names).
std::set<std::string> requiredModelsJa();

}  // namespace aurivox::ModelNames::ZeziduDod
