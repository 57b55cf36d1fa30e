#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "aurivox/tts/pockettts/PocketTtsLanguage.h"
#include "aurivox/tts/pockettts/assets/PocketTtsVoiceData.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesisResult.h"

// Whole utterances: the frame stream drained into one buffer, optionally cleaned up (80 Hz
// high-pass, then the 6 kHz shelf at -3 dB) and wrapped as a peak-normalised 24 kHz WAV file.
namespace aurivox::PocketTtsSynthesizer {

// With a voice of the bound store (processingFailed "PocketTtsSynthesizer requires a model store
// context." without one; the voice lookup's errors pass through, before anything is logged).
// Errors of the stream and of the WAV writer pass through; no partial result. A requested `stop`
// ends generation early, as for the stream, and what was made so far is the utterance.
SynthesisResult synthesize(const std::string& text, const std::string& voice, float temperature,
                           std::optional<std::uint64_t> seed, bool deEss, std::int64_t maxTokensPerChunk,
                           PocketTtsLanguage language, std::stop_token stop = {});

// The same with voice data (cloned or loaded voices).
SynthesisResult synthesize(const std::string& text, const PocketTtsVoiceData& voiceData, float temperature,
                           std::optional<std::uint64_t> seed, bool deEss, std::int64_t maxTokensPerChunk,
                           PocketTtsLanguage language, std::stop_token stop = {});

}  // namespace aurivox::PocketTtsSynthesizer
