#pragma once

#include <cstdint>
#include <string_view>

namespace aurivox::PocketTtsConstants {

// The engine's fixed dimensions and tuning values. The cache length (512) also stands in the
// cache errors' texts and the model shapes; they must stay equal to kvCacheMaxLen.
inline constexpr std::int64_t audioSampleRate = 24000;
// 80 ms of audio per generated frame, 12.5 frames a second.
inline constexpr std::int64_t samplesPerFrame = 1920;
// One frame latent: the flow decoder's output, the Mimi decoder's and the flow-LM's input.
inline constexpr std::int64_t latentDim = 32;
// The flow-LM transformer's output width (16 attention heads of 64 values in the cache).
inline constexpr std::int64_t transformerDim = 1024;
inline constexpr std::int64_t vocabSize = 4001;
// One conditioning token: a text-embedding row, a voice-prompt frame, the vector before a voice.
inline constexpr std::int64_t embeddingDim = 1024;
inline constexpr std::int64_t numLsdSteps = 8;
// Conditioning tokens per call of the conditioning prefill model.
inline constexpr std::int64_t condPrefillMaxTokens = 256;
inline constexpr float temperature = 0.7F;
// An end-of-speech logit strictly above this ends speech.
inline constexpr float eosThreshold = -4.0F;
inline constexpr std::int64_t shortTextPadFrames = 3;
inline constexpr std::int64_t longTextExtraFrames = 1;
inline constexpr std::int64_t extraFramesAfterDetection = 2;
// A text of fewer words than this is short.
inline constexpr std::int64_t shortTextWordThreshold = 5;
inline constexpr std::int64_t preferredTokensPerChunk = 50;
inline constexpr std::int64_t maxTokensPerChunk = 512;
inline constexpr std::int64_t kvCacheMaxLen = 512;
inline constexpr std::string_view defaultVoice = "alba";
inline constexpr std::int64_t voicePromptLength = 125;
inline constexpr std::string_view defaultModelsSubdirectory = "Models";

}  // namespace aurivox::PocketTtsConstants
