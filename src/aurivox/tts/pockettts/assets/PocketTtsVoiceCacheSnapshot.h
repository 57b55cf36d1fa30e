#pragma once

#include <cstdint>
#include <vector>

namespace aurivox {

// A built-in voice as the transformer's key/value cache after the voice prompt was fed in.
struct PocketTtsVoiceCacheSnapshot {
    struct LayerCache {
        // The layer's cache tensor [2, 1, S, 16, 64], row-major: the keys of the S positions,
        // then their values.
        std::vector<float> cache;
        // How many cache positions the voice filled in this layer.
        std::int64_t offset = 0;
    };

    // One entry per transformer layer, layer 0 first.
    std::vector<LayerCache> layers;
    // S, the sequence length of the stored caches.
    std::int64_t cacheSeqLen = 0;
};

}  // namespace aurivox
