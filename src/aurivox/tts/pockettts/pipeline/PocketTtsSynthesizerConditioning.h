#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "aurivox/tts/pockettts/assets/PocketTtsVoiceData.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsFlowLMStepOutput.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsKVCacheState.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsLayerKeys.h"
#include "platform/coreml/MLModel.h"

namespace aurivox::PocketTtsSynthesizer {

// The model calls that fill and advance the transformer cache. The cache travels as model
// inputs and outputs: each prediction's outputs replace the state's arrays by reference, so no
// cache memory is copied between calls. Errors raised here are PocketTTSError::processingFailed;
// failures of array creation and of a prediction pass through. A call that fails leaves the
// state with the outputs of the predictions (and layers) that completed before the failure.

// The cache of one chunk: the voice (its snapshot, or its cloned prompt after the
// bos-before-voice vector), then the chunk's text embedding rows. The text goes through the
// prefill model in blocks of 256 when `useFastPrefill` is set and `prefillLayerKeys` is present
// (the cloned prompt too), otherwise one token per call through `model`, the conditioning-step
// model. A prompt shorter than promptLength x 1,024 values, a row under 1,024 values, or a
// cloned prompt without a 1,024-value bos-before-voice vector fails before any model call.
// Logs "KV cache prefilled to position <n>" at info level.
KVCacheState prefillKVCache(const PocketTtsVoiceData& voiceData, const std::vector<std::vector<float>>& textEmbeddings,
                            const std::optional<std::vector<float>>& bosBeforeVoice,
                            const platform::coreml::MLModel& model, const PocketTtsLayerKeys& layerKeys,
                            const platform::coreml::MLModel& prefillModel,
                            const std::optional<PocketTtsLayerKeys>& prefillLayerKeys, bool useFastPrefill);

// Feeds `tokenCount` tokens of 1,024 values (laid end to end in `flatConditioning`) through the
// conditioning prefill model, at most 256 per prediction: "conditioning" [1, 256, 1024],
// zero-padded, and "valid_len" [1]. Checks the capacity for all of them before the first call;
// the positions after it are the ones the model returns. Nothing happens below one token.
void runCondPrefill(std::span<const float> flatConditioning, std::int64_t tokenCount, KVCacheState& state,
                    const platform::coreml::MLModel& model, const PocketTtsLayerKeys& layerKeys);

// One flow-LM step: "sequence" ([1, 1, 32]), "bos_emb" ([32], combined layout only, that is
// when the keys have no vCacheKeys) and the cache; advances the cache by the model's outputs.
FlowLMStepOutput runFlowLMStep(const platform::coreml::MLMultiArrayPtr& sequence,
                               const platform::coreml::MLMultiArrayPtr& bosEmb, KVCacheState& state,
                               const platform::coreml::MLModel& model, const PocketTtsLayerKeys& layerKeys);

}  // namespace aurivox::PocketTtsSynthesizer
