#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The fixed numbers and word lists of the NeuTTS-Vel engine: audio rate and codec geometry, the
// prompt window and cache length of its language model, the default sampling settings, and the
// built-in voices and emotions (matched exactly, case-sensitively; error texts list them in this
// order).
namespace aurivox::NeuTtsConstants {

inline constexpr std::int64_t sampleRate = 24000;
inline constexpr std::int64_t hopLength = 480;        // samples per codec code (50 codes per second)
inline constexpr std::int64_t codebookSize = 65536;   // codec codes; width of the speech-token id range
inline constexpr std::int64_t prefillLength = 768;    // the prefill window, the longest prompt accepted
inline constexpr std::int64_t maxContext = 2048;      // key/value cache positions 0 ..< 2048
inline constexpr std::int64_t maxCodecCodes = 2000;   // most codes the codec decodes in one call
inline constexpr float temperature = 1.0f;
inline constexpr std::int64_t topK = 50;
inline constexpr std::int64_t minNewTokens = 50;      // the end of speech is barred below this many draws
inline constexpr std::string_view defaultSpeaker = "emily";
inline constexpr std::string_view defaultEmotion = "neutral";
inline constexpr std::int64_t layerCount = 28;
inline constexpr std::int64_t kvHeads = 4;
inline constexpr std::int64_t headDim = 128;
// Values of one layer's key (or value) block: kvHeads × maxContext × headDim.
inline constexpr std::int64_t layerCacheElements = kvHeads * maxContext * headDim;

inline constexpr std::array<std::string_view, 4> speakers = {"emily", "paul", "sophie", "steven"};
inline constexpr std::array<std::string_view, 7> emotions = {"angry",   "disgusted", "fearful",  "happy",
                                                             "neutral", "sad",       "surprised"};

}  // namespace aurivox::NeuTtsConstants
