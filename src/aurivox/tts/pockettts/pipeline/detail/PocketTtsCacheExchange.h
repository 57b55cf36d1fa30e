#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/pockettts/assets/PocketTtsVoiceData.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsKVCacheState.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsLayerKeys.h"
#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLFeatureValue.h"
#include "platform/coreml/MLModel.h"

// The pieces the conditioning calls and the incremental sessions share to move a cache state in
// and out of a transformer model. Errors are PocketTTSError::processingFailed.
namespace aurivox::PocketTtsSynthesizer::detail {

// A float32 [1, 1, dim] array holding source[offset ..< offset + dim]; fails when the source
// holds fewer values.
platform::coreml::MLMultiArrayPtr createConditioningToken(std::span<const float> source, std::int64_t offset,
                                                          std::int64_t dim);

// Sets the cache inputs of layers 0 ..< layers from the state's arrays, shared, not copied:
// "cache<i>" and "position<i>" in the combined layout, "k_cache<i>", "v_cache<i>" and
// "position<i>" in the split layout (the state has vCaches). Fails when the state holds fewer
// layers.
void addCacheInputs(std::map<std::string, platform::coreml::MLFeatureValue>& inputs, const KVCacheState& state,
                    std::int64_t layers);

// Moves the outputs the keys name into the state, layer by layer: the cache and the position
// (which must hold a value), then the value half where the keys have vCacheKeys (stored when the
// state has value caches). A missing output fails with "Missing <label> cache output: <key>",
// "Missing <label> position output: <key>" or "Missing <label> v-cache output: <key>", leaving
// the layers before it (and that layer's key cache and position, for a value half) replaced.
void extractCacheOutputs(const platform::coreml::MLFeatureProvider& outputs, KVCacheState& state,
                         const PocketTtsLayerKeys& layerKeys, std::string_view modelLabel);

// The two phases of a chunk's cache, which a session runs apart: the voice once per session, the
// text on a copy of the voice's cache per chunk. Both go through the prefill model (in blocks of
// 256) when `useFastPrefill` is set and `prefillKeys` is present, else one token per call through
// `model`, the conditioning-step model.
//
// The voice: its snapshot's cache, or an empty cache conditioned with the bos-before-voice vector
// and the prompt's frames ("PocketTTS v1 cloned-voice prefill requires bos_before_voice
// constant. ..." without that vector, "bos_before_voice has <n> floats, expected 1024" for one of
// another length; a prompt shorter than promptLength x 1,024 values fails before any model call).
KVCacheState conditionVoice(const PocketTtsVoiceData& voice, const std::optional<std::vector<float>>& bosBeforeVoice,
                            const platform::coreml::MLModel& model, const PocketTtsLayerKeys& keys,
                            const platform::coreml::MLModel& prefillModel,
                            const std::optional<PocketTtsLayerKeys>& prefillKeys, bool useFastPrefill);

// The text's embedding rows on top of `state`; a row under 1,024 values fails before any call.
void conditionText(const std::vector<std::vector<float>>& rows, KVCacheState& state,
                   const platform::coreml::MLModel& model, const PocketTtsLayerKeys& keys,
                   const platform::coreml::MLModel& prefillModel,
                   const std::optional<PocketTtsLayerKeys>& prefillKeys, bool useFastPrefill);

// Fails with "text embedding row <i> has <n> floats, expected 1024" for a short row.
void requireTextRows(const std::vector<std::vector<float>>& rows);

// Fails with "audio prompt has <n> floats, too few for <m> frames of 1024" when the voice's
// prompt holds fewer than promptLength x 1,024 values.
void requirePrompt(const PocketTtsVoiceData& voice);

// The first layer's position counter, read as kvCachePosition reads every counter (the layers of
// a voice snapshot may stand at different offsets).
std::int64_t firstLayerPosition(const KVCacheState& state);

}  // namespace aurivox::PocketTtsSynthesizer::detail
