#pragma once

#include <cstdint>
#include <string_view>

// The fixed numbers of the Chatterbox Wisp engine: the geometry of its Core ML models, the
// speech token ids, the flow and vocoder buckets of the standard capacity and the default
// sampling settings.
namespace aurivox::ChatterboxWispConstants {

inline constexpr std::int64_t sampleRate = 24000;
inline constexpr std::int64_t samplesPerMelFrame = 480;
inline constexpr std::int64_t prefillLength = 512;
inline constexpr std::int64_t maxContext = 1536;
inline constexpr std::int64_t hiddenSize = 768;
inline constexpr std::int64_t layerCount = 12;
inline constexpr std::int64_t kvHeads = 12;
inline constexpr std::int64_t headDim = 64;
inline constexpr std::int64_t textVocabSize = 50276;
inline constexpr std::int64_t startSpeechToken = 6561;
inline constexpr std::int64_t stopSpeechToken = 6562;
inline constexpr std::int64_t speechVocabSize = 6561;
inline constexpr std::int64_t outputVocabSize = 6563;
inline constexpr std::int64_t silenceToken = 4299;
inline constexpr std::int64_t silenceTokenCount = 3;
inline constexpr std::int64_t flowTokenBucket = 500;
inline constexpr std::int64_t melFrameBucket = 1000;
inline constexpr std::int64_t hiftHarmonics = 9;
inline constexpr float temperature = 0.8f;
inline constexpr float repetitionPenalty = 1.2f;
inline constexpr std::int64_t topK = 1000;
inline constexpr float topP = 0.95f;
inline constexpr std::int64_t maxNewTokens = 1000;
inline constexpr std::string_view defaultVoice = "default";

// Values of one layer's key (or value) cache: kvHeads × maxContext × headDim.
inline constexpr std::int64_t layerCacheElements = kvHeads * maxContext * headDim;

}  // namespace aurivox::ChatterboxWispConstants
