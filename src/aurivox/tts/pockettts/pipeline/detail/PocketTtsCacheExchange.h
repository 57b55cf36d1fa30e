#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "aurivox/tts/pockettts/pipeline/PocketTtsKVCacheState.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsLayerKeys.h"
#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLFeatureValue.h"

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

}  // namespace aurivox::PocketTtsSynthesizer::detail
