#pragma once

#include <cstdint>

#include "platform/coreml/MLMultiArray.h"

// The mel window of a Nemotron encoder: the previous chunk's last mel frames (the mel cache)
// followed by the chunk's own, in arrays [1, bands, frames] of 32-bit floats. Sources are read
// through their strides; results are new packed arrays.
namespace aurivox::detail {

// The encoder's "mel" input [1, bands, totalFrames]: the cache's frames from frame 0 (none when
// `cache` is null), the chunk's first frames from frame `cacheFrames` on, as many as fit, and 0
// everywhere else. Fails with ASRError::processingFailed when the cache or the chunk is not a
// [1, bands, _] array.
platform::coreml::MLMultiArrayPtr prependMelCache(const platform::coreml::MLMultiArray* cache,
                                                  const platform::coreml::MLMultiArray& chunk,
                                                  std::int64_t totalFrames, std::int64_t bands,
                                                  std::int64_t cacheFrames);

// The next mel cache: the chunk's last min(frames, cacheFrames) frames, in order. The same
// check as above.
platform::coreml::MLMultiArrayPtr extractMelCache(const platform::coreml::MLMultiArray& chunk, std::int64_t bands,
                                                  std::int64_t cacheFrames);

}  // namespace aurivox::detail
