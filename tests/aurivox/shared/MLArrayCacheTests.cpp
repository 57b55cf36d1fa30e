/*
 * These tests pin down how a pool of multi-arrays hands arrays out, takes them back and divides
 * one fixed budget among its keys. A key is a shape plus a data type, and arrays move between test
 * and cache through getArray and returnArray, while pooledCount shows how many lie idle under a
 * key. Arrays are compared by pointer, so the tests hold on to their own references to keep an
 * address from being reused. The later tests cover prewarm, key equality, clear, use from several
 * threads and the shared instance.
 */
#include "aurivox/shared/MLArrayCache.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "aurivox/shared/ANEMemoryUtils.h"

using aurivox::MLArrayCache;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using Shape = std::vector<std::int64_t>;

namespace {

// One key serves most tests. Its values take 240000 * 4 = 960,000 bytes per array, so a full pool
// of 100 holds about 96 MB.
const MLArrayCache::CacheKey kAudio{{1, 240000}, MLMultiArrayDataType::float32};

// Builds an array without going through the cache, so the tests can return arrays that the cache
// never handed out.
std::shared_ptr<MLMultiArray> make(const MLArrayCache::CacheKey& key) {
    return MLMultiArray::make(key.shape, key.dataType);
}

}  // namespace

TEST(MLArrayCache, AnEmptyCacheMakesAlignedZeroedArraysAndKeepsNone) {
    MLArrayCache cache(100);
    auto array = cache.getArray({2, 5}, MLMultiArrayDataType::float32);
    EXPECT_EQ(array->strides(), aurivox::ANEMemoryUtils::calculateOptimalStrides({2, 5}));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array->dataPointer()) % 64, 0u);
    for (std::int64_t i = 0; i < array->count(); ++i) EXPECT_EQ(array->value(i), 0.0);
    // The array is still held here, and an array that is out does not count as pooled.
    EXPECT_EQ(cache.pooledCount({{2, 5}, MLMultiArrayDataType::float32}), 0u);
}

TEST(MLArrayCache, AReturnedArrayComesBackAsItWasLeft) {
    MLArrayCache cache(100);
    auto array = cache.getArray({1, 8}, MLMultiArrayDataType::float32);
    array->setValue(2, 3.5);
    // The test keeps its own reference, so the pointer comparisons below cannot be fooled by a new
    // array at a freed address.
    cache.returnArray(array);
    auto again = cache.getArray({1, 8}, MLMultiArrayDataType::float32);
    EXPECT_EQ(again, array);
    // A reused array is not cleared: the 3.5 written earlier is still there, so a caller who needs
    // zeros must reset it.
    EXPECT_EQ(again->value(2), 3.5);
    EXPECT_NE(cache.getArray({1, 8}, MLMultiArrayDataType::float32), array);  // the pool is empty again
    EXPECT_NE(cache.getArray({1, 8}, MLMultiArrayDataType::float16), array);
}

TEST(MLArrayCache, TheBudgetIsSharedBetweenTheKeys) {
    MLArrayCache cache(100);
    // With a single key the whole budget is its share, so 100 arrays are kept and the 101st is
    // dropped.
    for (int i = 0; i < 101; ++i) cache.returnArray(make(kAudio));
    EXPECT_EQ(cache.pooledCount(kAudio), 100u);

    MLArrayCache split(100);
    const MLArrayCache::CacheKey other{{1, 16}, MLMultiArrayDataType::int32};
    split.returnArray(make(other));
    // Once both keys have a pool the share is 100 / 2 = 50, so the last ten of these sixty returns
    // are turned away.
    for (int i = 0; i < 60; ++i) split.returnArray(make(kAudio));
    EXPECT_EQ(split.pooledCount(kAudio), 50u);

    // Three keys present: 33 each for a newcomer counted before it is added.
    MLArrayCache three(100);
    three.returnArray(make(other));
    three.returnArray(make({{2}, MLMultiArrayDataType::float64}));
    three.returnArray(make({{3}, MLMultiArrayDataType::float64}));
    for (int i = 0; i < 40; ++i) three.returnArray(make(kAudio));
    EXPECT_EQ(three.pooledCount(kAudio), 25u);  // 100 ÷ 3 while absent, then 100 ÷ 4
}

TEST(MLArrayCache, PrewarmSizesThePoolsByTheNumberOfShapes) {
    MLArrayCache one(100);
    // The prewarmed counts in this test fit the integer quotient 100 / shapes, capped at 5: one
    // shape gives 5, not 100.
    one.prewarm({{kAudio.shape, kAudio.dataType}});
    EXPECT_EQ(one.pooledCount(kAudio), 5u);

    std::vector<std::pair<Shape, MLMultiArrayDataType>> thirty;
    for (std::int64_t i = 1; i <= 30; ++i) thirty.emplace_back(Shape{i}, MLMultiArrayDataType::float32);
    MLArrayCache many(100);
    // Thirty shapes give 100 / 30 = 3 arrays each, below the cap.
    many.prewarm(thirty);
    EXPECT_EQ(many.pooledCount({{7}, MLMultiArrayDataType::float32}), 3u);

    // With 101 shapes the quotient 100 / 101 is 0, so no pool receives an array.
    std::vector<std::pair<Shape, MLMultiArrayDataType>> hundredAndOne;
    for (std::int64_t i = 1; i <= 101; ++i) hundredAndOne.emplace_back(Shape{i}, MLMultiArrayDataType::float32);
    MLArrayCache crowded(100);
    crowded.prewarm(hundredAndOne);
    EXPECT_EQ(crowded.pooledCount({{7}, MLMultiArrayDataType::float32}), 0u);
    // The empty pools still count as keys: nothing more fits.
    crowded.returnArray(make({{7}, MLMultiArrayDataType::float32}));
    EXPECT_EQ(crowded.pooledCount({{7}, MLMultiArrayDataType::float32}), 0u);

    MLArrayCache none(100);
    // An empty list must neither fail on a division by zero nor block later returns.
    none.prewarm({});
    none.returnArray(make(kAudio));
    EXPECT_EQ(none.pooledCount(kAudio), 1u);
}

TEST(MLArrayCache, PrewarmSkipsAShapeThatCannotBeAllocatedAndReplacesOldPools) {
    MLArrayCache cache(100);
    cache.returnArray(make(kAudio));
    auto kept = make({{4}, MLMultiArrayDataType::float32});
    cache.returnArray(kept);
    // The element count would be 2^80, which does not fit in 64 bits, so allocation has to fail.
    // Prewarm must then carry on with the shape listed after it.
    const Shape impossible = {std::int64_t{1} << 40, std::int64_t{1} << 40};
    cache.prewarm({{kAudio.shape, kAudio.dataType}, {impossible, MLMultiArrayDataType::float32}, {Shape{4}, MLMultiArrayDataType::float32}});
    // Three shapes would allow 100 / 3 = 33 each, so the cap of 5 decides. The array pooled before
    // is not added on top.
    EXPECT_EQ(cache.pooledCount(kAudio), 5u);
    EXPECT_EQ(cache.pooledCount({impossible, MLMultiArrayDataType::float32}), 0u);
    EXPECT_EQ(cache.pooledCount({{4}, MLMultiArrayDataType::float32}), 5u);
    // Five calls drain the new pool. None may yield the earlier array, which shows that prewarm
    // discarded the old pool instead of topping it up.
    for (int i = 0; i < 5; ++i) EXPECT_NE(cache.getArray({4}, MLMultiArrayDataType::float32), kept);
}

TEST(MLArrayCache, KeysCompareAndHashByShapeAndType) {
    const MLArrayCache::CacheKey a{{1, 2}, MLMultiArrayDataType::float32};
    const MLArrayCache::CacheKey b{{1, 2}, MLMultiArrayDataType::float32};
    const MLArrayCache::CacheKey c{{2, 1}, MLMultiArrayDataType::float32};
    const MLArrayCache::CacheKey d{{1, 2}, MLMultiArrayDataType::float16};
    EXPECT_EQ(a, b);
    // Equal keys must hash alike for hashed lookup to find a pool. Unequal keys may collide, so no
    // difference in hash is required below.
    EXPECT_EQ(MLArrayCache::CacheKey::Hash{}(a), MLArrayCache::CacheKey::Hash{}(b));
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);
}

TEST(MLArrayCache, ClearEmptiesEveryPool) {
    MLArrayCache cache(100);
    cache.returnArray(make(kAudio));
    cache.clear();
    EXPECT_EQ(cache.pooledCount(kAudio), 0u);
}

TEST(MLArrayCache, AnArrayIsInOnePlaceAtATimeAcrossThreads) {
    MLArrayCache cache(100);
    for (int i = 0; i < 8; ++i) cache.returnArray(make(kAudio));
    std::vector<std::thread> threads;
    std::vector<std::vector<MLMultiArray*>> taken(8);
    for (std::size_t t = 0; t < taken.size(); ++t) {
        // The index is captured by value because the loop changes it while threads run. Each
        // thread appends to its own inner vector, and the outer one never grows, so no lock is
        // needed here.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                auto array = cache.getArray(kAudio.shape, kAudio.dataType);
                // The pointer is recorded before the move, which may leave the shared pointer
                // empty.
                taken[t].push_back(array.get());
                cache.returnArray(std::move(array));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_LE(cache.pooledCount(kAudio), 100u);
    // Each round returns what it took, so the eight arrays from the start must all be back once
    // the threads are joined.
    EXPECT_GE(cache.pooledCount(kAudio), 8u);
}

TEST(MLArrayCache, TheSharedCacheIsOneInstanceWithABudgetOf100) {
    auto& shared = aurivox::sharedMLArrayCache();
    EXPECT_EQ(&shared, &aurivox::sharedMLArrayCache());
    // The instance outlives a single test, so it is emptied first for an exact count and again at
    // the end to release the arrays.
    shared.clear();
    for (int i = 0; i < 101; ++i) shared.returnArray(make(kAudio));
    EXPECT_EQ(shared.pooledCount(kAudio), 100u);
    shared.clear();
}
