#pragma once

#include <algorithm>
#include <array>
#include <string_view>

// The Supertonic-3 engine's fixed dimensions and recommended values. The four waveform and
// latent sizes are also the built-in defaults of the settings tts.json may change
// (Supertonic3Config); everything else is fixed by the models.
namespace aurivox::Supertonic3Constants {

inline constexpr int sampleRate = 44'100;        // Hz
inline constexpr int baseChunkSize = 512;        // waveform samples per latent frame
inline constexpr int chunkCompressFactor = 6;    // latent frames stacked into one latent step
inline constexpr int latentDim = 24;             // channels of one latent frame
inline constexpr int ttlStyleTokens = 50;        // rows of style_ttl
inline constexpr int ttlStyleDim = 256;          // width of a style_ttl row
inline constexpr int dpStyleTokens = 8;          // rows of style_dp
inline constexpr int dpStyleDim = 16;            // width of a style_dp row
inline constexpr int textEmbDim = 256;           // width of the text encoder's embedding
inline constexpr int textTFixed = 128;           // text positions fed to the models
inline constexpr int defaultTotalSteps = 8;      // denoising steps
inline constexpr float defaultSpeed = 1.05F;     // speaking-rate factor
inline constexpr float defaultSilenceDuration = 0.05F;  // seconds between two chunks
inline constexpr int maxChunkLengthLatin = 70;   // characters per chunk, all but Korean and Japanese
inline constexpr int maxChunkLengthCJK = 57;     // characters per chunk, Korean and Japanese

// The language codes the engine accepts, in this order; compared as exact, case-sensitive texts.
inline constexpr std::array<std::string_view, 32> availableLanguages{
    "en", "ko", "ja", "ar", "bg", "cs", "da", "de", "el", "es", "et", "fi", "fr", "hi", "hr", "hu",
    "id", "it", "lt", "lv", "nl", "pl", "pt", "ro", "ru", "sk", "sl", "sv", "tr", "uk", "vi", "na"};

// The languages whose chunks are cut at maxChunkLengthCJK.
inline constexpr std::array<std::string_view, 2> cjkLanguages{"ko", "ja"};

constexpr bool isAvailableLanguage(std::string_view code) {
    return std::find(availableLanguages.begin(), availableLanguages.end(), code) != availableLanguages.end();
}

constexpr bool isCjkLanguage(std::string_view code) {
    return std::find(cjkLanguages.begin(), cjkLanguages.end(), code) != cjkLanguages.end();
}

// The chunk limit of a language: 57 characters for "ko" and "ja", 70 for every other code.
constexpr int maxChunkLength(std::string_view language) {
    return isCjkLanguage(language) ? maxChunkLengthCJK : maxChunkLengthLatin;
}

}  // namespace aurivox::Supertonic3Constants
