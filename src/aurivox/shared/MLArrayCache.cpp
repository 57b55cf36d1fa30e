/*
 * Lends multi-arrays out of pools held in one map and takes them back, so repeated requests for a
 * shape can skip allocation. getArray moves an array out of its pool, and the array is pooled
 * again only if the caller hands it to returnArray. prewarm fills pools ahead of that cycle. One
 * mutex guards the map in every operation.
 */
#include "aurivox/shared/MLArrayCache.h"

#include <algorithm>

#include "aurivox/shared/ANEMemoryUtils.h"

namespace aurivox {

std::size_t MLArrayCache::CacheKey::Hash::operator()(const CacheKey& key) const noexcept {
    std::size_t hash = std::hash<std::size_t>{}(key.shape.size());
    // The shifts make the order of the extents count; a plain XOR would hash {1, 80} and {80, 1}
    // alike.
    auto combine = [&hash](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2); };
    for (auto extent : key.shape) combine(std::hash<std::int64_t>{}(extent));
    combine(std::hash<int>{}(static_cast<int>(key.dataType)));
    return hash;
}

MLArrayCache::MLArrayCache(std::int64_t maxCacheSize) : maxCacheSize_(maxCacheSize) {}

std::shared_ptr<platform::coreml::MLMultiArray> MLArrayCache::getArray(const std::vector<std::int64_t>& shape,
                                                                       MLMultiArrayDataType dataType) {
    std::lock_guard lock(lock_);
    if (auto it = cache_.find(CacheKey{shape, dataType}); it != cache_.end() && !it->second.empty()) {
        auto array = std::move(it->second.back());
        // An emptied pool keeps its key, which still counts as a share in returnArray.
        it->second.pop_back();
        return array;
    }
    return ANEMemoryUtils::createAlignedArray(shape, dataType, true);
}

void MLArrayCache::returnArray(std::shared_ptr<MLMultiArray> array) {
    if (!array) return;
    std::lock_guard lock(lock_);
    CacheKey key{array->shape(), array->dataType()};
    // The floor of 1 keeps the division below defined while the map is empty.
    const std::int64_t keys = std::max<std::int64_t>(1, static_cast<std::int64_t>(cache_.size()));
    // With a budget of 100 and three keys this is 33, so a pool already holding 33 takes no more.
    const std::int64_t limit = maxCacheSize_ / keys;
    auto it = cache_.find(key);
    const std::int64_t held = it == cache_.end() ? 0 : static_cast<std::int64_t>(it->second.size());
    if (held < limit) cache_[std::move(key)].push_back(std::move(array));
}

void MLArrayCache::prewarm(const std::vector<std::pair<std::vector<std::int64_t>, MLMultiArrayDataType>>& shapes) {
    if (shapes.empty()) return;
    std::lock_guard lock(lock_);
    const std::int64_t pairs = static_cast<std::int64_t>(shapes.size());
    const std::int64_t perShape = maxCacheSize_ / pairs;
    // For a budget of 100, 30 pairs get 3 arrays each, while 10 pairs get 5, the cap on their
    // share of 10.
    const std::int64_t n = pairs == 1 ? 5 : std::min<std::int64_t>(perShape, 5);
    for (const auto& [shape, dataType] : shapes) {
        // Filled apart from the map, so a failure partway frees the arrays made so far.
        std::vector<std::shared_ptr<MLMultiArray>> arrays;
        try {
            for (std::int64_t i = 0; i < n; ++i) arrays.push_back(ANEMemoryUtils::createAlignedArray(shape, dataType, true));
        } catch (...) {
            continue;  // this pair's key stays as it was
        }
        cache_[CacheKey{shape, dataType}] = std::move(arrays);
    }
}

void MLArrayCache::clear() {
    std::lock_guard lock(lock_);
    cache_.clear();
}

std::size_t MLArrayCache::pooledCount(const CacheKey& key) const {
    std::lock_guard lock(lock_);
    auto it = cache_.find(key);
    return it == cache_.end() ? 0 : it->second.size();
}

MLArrayCache& sharedMLArrayCache() {
    // Never destroyed: recognizers prewarm and clear it from detached tasks, which may still be
    // running while the process exits and would otherwise touch a destroyed pool.
    static MLArrayCache* const cache = new MLArrayCache(100);
    return *cache;
}

}  // namespace aurivox
