#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "aurivox/shared/AsyncStream.h"
#include "aurivox/tts/pockettts/PocketTtsLanguage.h"
#include "aurivox/tts/pockettts/assets/PocketTtsVoiceData.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsAudioFrame.h"

// The streaming entry of the synthesizer: the text is cut into chunks and each chunk is
// conditioned into a fresh transformer cache and generated step by step on one producing
// thread, every step's latent decoded by the Mimi decoder and delivered before the next step
// starts. The Mimi state and the noise generator run on across chunks.
namespace aurivox::PocketTtsSynthesizer {

using FrameStream = AsyncStream<AudioFrame>;

// Returns at once with the stream; frames follow from a thread of the stream's own. Reads the
// bound model store (processingFailed "PocketTtsSynthesizer requires a model store context."
// without one). Set-up failures (token limits, missing models, keys, constants, a negative or NaN
// temperature) are thrown here; generation failures end the stream with the error after the
// frames already made, and the KV cache running out before the text is done ends it with
// processingFailed "PocketTTS generation exhausted the KV cache before completing the text:
// conditioning ended at position <p>, capacity 512". No seed draws one from the system.
//
// Generation stops within one step, ending the stream without error, when `stop` is requested
// or the consumer drops the stream.
//
// With the aneState placement the whole text is one piece of a stateful session
// (makeStateSession), whose frames are returned: they carry the session's utteranceIndex.
std::shared_ptr<FrameStream> synthesizeStreaming(const std::string& text, const PocketTtsVoiceData& voiceData,
                                                 float temperature, std::optional<std::uint64_t> seed,
                                                 std::int64_t maxTokensPerChunk, PocketTtsLanguage language,
                                                 std::stop_token stop = {});

// The same with a voice of the bound store, resolved by name (its errors pass through).
std::shared_ptr<FrameStream> synthesizeStreaming(const std::string& text, const std::string& voice, float temperature,
                                                 std::optional<std::uint64_t> seed, std::int64_t maxTokensPerChunk,
                                                 PocketTtsLanguage language, std::stop_token stop = {});

// Refuses a negative or NaN temperature: processingFailed "PocketTTS temperature must not be
// negative".
void requireValidTemperature(float temperature);

// A seed from the system's random source (getrandom).
std::uint64_t systemSeed();

}  // namespace aurivox::PocketTtsSynthesizer
