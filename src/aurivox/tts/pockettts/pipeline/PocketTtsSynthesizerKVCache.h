#pragma once

#include <cstdint>

#include "aurivox/tts/pockettts/assets/PocketTtsVoiceCacheSnapshot.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsKVCacheState.h"

namespace aurivox::PocketTtsSynthesizer {

// The transformer cache's own operations: building a state (empty or from a voice snapshot),
// copying one, reading its position and checking that more positions fit. Every failure of
// these functions is PocketTTSError::processingFailed; failures to create an array pass through.

// A zero cache of `layers` layers at position 0: float32 [2, 1, 512, 16, 64] per layer in the
// combined layout, two float32 [1, 512, 16, 64] arrays (keys in caches, values in vCaches) in
// the split layout; positions are float32 [1] holding 0.
KVCacheState emptyKVCacheState(std::int64_t layers, bool splitKV);

// The cache a built-in voice left behind, placed at the start of zero-filled arrays of the
// model's length; each layer's position is the layer's offset. The snapshot must have exactly
// `layers` layers, at most 512 positions and cacheSeqLen x 2,048 values in every layer (checked
// in that order).
KVCacheState kvCacheStateFromSnapshot(const PocketTtsVoiceCacheSnapshot& snapshot, std::int64_t layers, bool splitKV);

// A deep copy: new arrays of the same shapes and element types with the same contents, so the
// copy and the original can be advanced independently.
KVCacheState cloneKVCacheState(const KVCacheState& state);

// The position every layer's counter holds (element 0, truncated toward zero). Fails when there
// are no counters, when a counter is not a finite number within the 64-bit range, or when the
// layers disagree.
std::int64_t kvCachePosition(const KVCacheState& state);

// Passes when `additionalPositions` (not negative) more positions fit after `currentPosition`
// in the 512-position cache; filling it exactly is allowed.
void validateKVCacheCapacity(std::int64_t currentPosition, std::int64_t additionalPositions);

}  // namespace aurivox::PocketTtsSynthesizer
