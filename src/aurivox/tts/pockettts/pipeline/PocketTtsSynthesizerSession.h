#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>

#include "aurivox/tts/pockettts/PocketTtsLanguage.h"
#include "aurivox/tts/pockettts/assets/PocketTtsVoiceData.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSession.h"

// The factories of incremental sessions. Both read the bound model store (processingFailed
// "PocketTtsSynthesizer requires a model store context." without one) only while they make the
// session; the session then holds its own models, keys and constants. Both refuse a negative or
// NaN temperature, draw a seed from the system when none is given, and return a started session.
namespace aurivox::PocketTtsSynthesizer {

// A cache session, or for the aneState placement the stateful session makeStateSession makes
// with a requested chunk size of 512. The voice is conditioned here, once: a voice's cache
// snapshot is taken as it is (no model call), a cloned prompt goes through the conditioning
// models after the bos-before-voice vector ("PocketTTS v1 cloned-voice prefill requires
// bos_before_voice constant. Re-download the language pack to get
// constants_bin/bos_before_voice.bin." without it, "bos_before_voice has <n> floats, expected
// 1024" for one of another length), a voice without frames leaves the cache empty. Logs
// "Session voice prefill at position <p>". The store's modelNotFound texts come first, in the
// order of its models, keys and folder.
std::shared_ptr<PocketTtsSession> makeSession(const PocketTtsVoiceData& voiceData, float temperature,
                                              std::optional<std::uint64_t> seed, PocketTtsLanguage language);

// A stateful session over the store's prefill and generate functions; its engine and voice
// snapshot are made at its first chunk. The chunk size is limited to what the voice leaves of the
// cache (its errors are thrown). A stop requested on `stop` cancels the session as the consumer
// dropping its frames would.
std::shared_ptr<PocketTtsSession> makeStateSession(const PocketTtsVoiceData& voiceData, float temperature,
                                                   std::optional<std::uint64_t> seed, PocketTtsLanguage language,
                                                   std::int64_t maxTokensPerChunk, std::stop_token stop = {});

}  // namespace aurivox::PocketTtsSynthesizer
