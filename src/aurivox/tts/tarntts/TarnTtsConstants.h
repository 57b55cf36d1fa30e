#pragma once

#include <array>
#include <cstdint>

namespace aurivox::TarnTtsConstants {

// The TarnTTS engine's fixed numbers. The Core ML models are compiled for these sizes, so they are
// part of the models' contract, not settings.

// Hz of the prompt recording and of the mel analysis.
inline constexpr std::int64_t melSampleRate = 24000;
// Hz of the synthesized audio.
inline constexpr std::int64_t outputSampleRate = 48000;
// Analysis window and DFT length, in samples.
inline constexpr std::int64_t nFFT = 1024;
// Mel hop, in samples at 24 kHz.
inline constexpr std::int64_t hopLength = 256;
inline constexpr std::int64_t nMels = 100;
// Mel energies below this are raised to it before the natural logarithm.
inline constexpr float logMelFloor = 1e-7F;
// ln(logMelFloor): the value of a silent mel band.
inline constexpr float logMelFloorValue = -16.118095F;
// From log-mel values to decoder features: prompt features are multiplied by it, generated
// features divided.
inline constexpr float featScale = 0.1F;
// Token positions of the text encoder; the combined tokens and one pad slot must fit.
inline constexpr std::int64_t maxTokens = 256;
// Frame positions of the flow decoder.
inline constexpr std::int64_t maxFrames = 1024;
// Values per decoder frame.
inline constexpr std::int64_t featDim = 100;
inline constexpr std::int64_t numSteps = 4;
inline constexpr double tShift = 0.5;
inline constexpr float guidanceScale = 3.0F;
// The normal speaking rate, for callers; the engine itself never reads it.
inline constexpr float defaultSpeed = 1.0F;
// Prompts quieter than this are raised to it (and the speech lowered back afterwards).
inline constexpr float targetRms = 0.1F;
// Longest prompt used; the rest of a recording is ignored.
inline constexpr double maxPromptSeconds = 5.0;
// Frame counts that a vocoder model exists for, ascending.
inline constexpr std::array<std::int64_t, 2> vocoderBuckets{282, 555};
// Output samples per mel frame at 48 kHz.
inline constexpr std::int64_t hop48k = 512;
// The seed for callers that want one; the engine itself never reads it (a seed of 0 selects the
// synthesizer's own fallback).
inline constexpr std::uint64_t defaultSeed = 42;

}  // namespace aurivox::TarnTtsConstants
