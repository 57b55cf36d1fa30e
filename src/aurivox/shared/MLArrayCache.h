#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// Pools of multi-arrays given back after use, keyed by shape and element type, so that the
// recognizers' per-chunk arrays are reused instead of allocated anew. At most maxCacheSize
// arrays are kept in all, split evenly between the keys present.
//
// Threads: every operation runs exclusively (one lock per cache), so an array is in at most
// one place at a time: a pool or one caller.
class MLArrayCache {
public:
    using MLMultiArray = platform::coreml::MLMultiArray;
    using MLMultiArrayDataType = platform::coreml::MLMultiArrayDataType;

    struct CacheKey {
        std::vector<std::int64_t> shape;
        MLMultiArrayDataType dataType;

        bool operator==(const CacheKey&) const = default;
        // Combines the shape's length, each extent in order, then the data type.
        struct Hash {
            std::size_t operator()(const CacheKey& key) const noexcept;
        };
    };

    explicit MLArrayCache(std::int64_t maxCacheSize);
    MLArrayCache(const MLArrayCache&) = delete;
    MLArrayCache& operator=(const MLArrayCache&) = delete;

    // The last array given back for this shape and type, contents as they were; or, when the
    // pool is absent or empty, a new zero-filled aligned array (not stored). Throws
    // ANEMemoryError or MLModelError when that allocation fails.
    std::shared_ptr<MLMultiArray> getArray(const std::vector<std::int64_t>& shape, MLMultiArrayDataType dataType);

    // Keeps the array for reuse while its key's pool holds fewer than
    // maxCacheSize ÷ max(1, keys present) arrays; drops it otherwise.
    void returnArray(std::shared_ptr<MLMultiArray> array);

    // Allocates arrays ahead of use: for each (shape, type) pair, 5 when the list has one pair,
    // else min(maxCacheSize ÷ pairs, 5), replacing that key's pool. A pair whose allocation
    // fails is skipped silently.
    void prewarm(const std::vector<std::pair<std::vector<std::int64_t>, MLMultiArrayDataType>>& shapes);

    // Removes every pool and key.
    void clear();

    // How many arrays the key's pool holds (0 when absent), for diagnostics.
    std::size_t pooledCount(const CacheKey& key) const;

private:
    std::unordered_map<CacheKey, std::vector<std::shared_ptr<MLMultiArray>>, CacheKey::Hash> cache_;
    std::int64_t maxCacheSize_;
    mutable std::mutex lock_;
};

// The process-wide cache, made on first use with a budget of 100 arrays.
MLArrayCache& sharedMLArrayCache();

}  // namespace aurivox
