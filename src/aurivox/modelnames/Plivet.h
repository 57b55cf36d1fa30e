#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of the Plivet engine (repositories plivetMicro and plivetNano, which share them).
namespace aurivox::ModelNames::Plivet {

inline constexpr std::string_view encoderFile = "encoder.mlmodelc";

// "synthesizer_f", the frame count in decimal, ".mlmodelc" ("synthesizer_f256.mlmodelc").
std::string synthesizerFile(int frames);
// One synthesizer per frame bucket of the engine and the encoder (nine names).
std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::Plivet
