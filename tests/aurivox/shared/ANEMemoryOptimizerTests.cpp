/*
 * Tests ANEMemoryOptimizer: aligned allocation, copying ranges of numbers into arrays, a pool of
 * arrays looked up by key, and views that share another array's memory. Most copy tests first fill
 * the destination with a marker value, so the result shows which elements were written, zeroed or
 * left alone. valuesOf reads arrays by logical element, which matters where rows carry padding.
 * Bad shapes and bounds must surface as DiarizerError.
 */
#include "aurivox/shared/ANEMemoryOptimizer.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <list>
#include <thread>
#include <vector>

#include "aurivox/diarizer/DiarizerError.h"
#include "aurivox/shared/ANEMemoryUtils.h"
#include "aurivox/shared/MLMultiArrayExtensions.h"
#include "support/MultiArrayValues.h"

using aurivox::ANEMemoryOptimizer;
using aurivox::DiarizerError;
using mirelo::testing::valuesOf;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using Shape = std::vector<std::int64_t>;

namespace {

// Writes through setValue by flat element index, so it works for any of the data types and
// strides. A value such as 9 tells untouched elements from zeroed ones.
std::shared_ptr<MLMultiArray> filled(const Shape& shape, MLMultiArrayDataType type, double value) {
    auto array = MLMultiArray::make(shape, type);
    for (std::int64_t i = 0; i < array->count(); ++i) array->setValue(i, value);
    return array;
}

}  // namespace

TEST(ANEMemoryOptimizer, AlignedArraysAreZeroFilledAndFailuresAreDiarizerErrors) {
    ANEMemoryOptimizer optimizer;
    auto array = optimizer.createAlignedArray({3, 160000}, MLMultiArrayDataType::float32);
    // Rows of 160000 values follow each other without a gap, unlike the rows of five in the
    // padding test further down.
    EXPECT_EQ(array->strides(), (Shape{160000, 1}));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array->dataPointer()) % ANEMemoryOptimizer::aneAlignment, 0u);
    // The last element: 3 * 160000 - 1 = 479999.
    EXPECT_EQ(array->value(479999), 0.0);
    // No dimensions, a negative dimension, and a product of 2^80 elements, which does not fit in
    // 64 bits.
    for (const Shape& shape : {Shape{}, Shape{-1, 4}, Shape{std::int64_t{1} << 40, std::int64_t{1} << 40}}) {
        try {
            optimizer.createAlignedArray(shape, MLMultiArrayDataType::float32);
            // Reached only if nothing was thrown, so a shape that is wrongly accepted does not
            // pass in silence.
            ADD_FAILURE() << "allocated";
        } catch (const DiarizerError& error) {
            EXPECT_EQ(error.errorCase(), DiarizerError::Case::memoryAllocationFailed);
        }
    }
}

TEST(ANEMemoryOptimizer, PadDecidesWhatFollowsTheCopiedValues) {
    ANEMemoryOptimizer optimizer;
    const std::vector<float> five = {1, 2, 3, 4, 5};
    struct Case {
        bool pad;
        std::vector<double> expected;
    };
    // Five values from offset 2 fill indexes 2 to 6. Padding zeroes only what follows, 7 to 9; the
    // two elements before the offset keep their 9 either way.
    for (const auto& c : std::vector<Case>{{true, {9, 9, 1, 2, 3, 4, 5, 0, 0, 0}}, {false, {9, 9, 1, 2, 3, 4, 5, 9, 9, 9}}}) {
        auto destination = filled({10}, MLMultiArrayDataType::float32, 9);
        optimizer.optimizedCopy(five, *destination, 2, c.pad);
        EXPECT_EQ(valuesOf(*destination), c.expected);
    }
}

TEST(ANEMemoryOptimizer, CopiesOnlyWhatFitsAndOnlyIntoFloat32) {
    ANEMemoryOptimizer optimizer;
    std::vector<float> twenty(20);
    for (int i = 0; i < 20; ++i) twenty[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
    auto destination = filled({10}, MLMultiArrayDataType::float32, 9);
    // From offset 2 only eight of the twenty values fit, 1 to 8. The rest are dropped without an
    // error and nothing remains to be padded.
    optimizer.optimizedCopy(twenty, *destination, 2, true);
    EXPECT_EQ(valuesOf(*destination), (std::vector<double>{9, 9, 1, 2, 3, 4, 5, 6, 7, 8}));

    auto ints = filled({10}, MLMultiArrayDataType::int32, 9);
    // A destination that is not float32 is skipped without an error, and padding does not zero it
    // either.
    optimizer.optimizedCopy(twenty, *ints, 0, true);
    EXPECT_EQ(valuesOf(*ints), std::vector<double>(10, 9));

    // Offsets outside the array leave it alone.
    auto untouched = filled({4}, MLMultiArrayDataType::float32, 9);
    optimizer.optimizedCopy(twenty, *untouched, 5, true);
    optimizer.optimizedCopy(twenty, *untouched, -1, true);
    EXPECT_EQ(valuesOf(*untouched), std::vector<double>(4, 9));
}

TEST(ANEMemoryOptimizer, AnyRangeOfNumbersCopiesValueByValue) {
    ANEMemoryOptimizer optimizer;
    const std::array<float, 3> array = {1, 2, 3};
    const std::deque<float> deque = {4, 5, 6};
    const std::list<double> list = {7, 8, 9, 10, 11};
    const std::vector<float> slice = {0, 12, 13, 0};
    // The four copies below lie side by side, at 0 to 2, 3 to 5, 6 to 7 and 8 to 11. None pads,
    // since zeroing the tail is not what this test is after.
    auto destination = filled({12}, MLMultiArrayDataType::float32, -1);
    optimizer.optimizedCopy(array, *destination, 0, false);
    optimizer.optimizedCopy(deque, *destination, 3, false);
    optimizer.optimizedCopy(std::span<const float>(slice).subspan(1, 2), *destination, 6, false);
    // A list is not contiguous and holds doubles, so its values are converted one at a time. Four
    // places are left for five values, and 11 is dropped.
    optimizer.optimizedCopy(list, *destination, 8, false);
    EXPECT_EQ(valuesOf(*destination), (std::vector<double>{1, 2, 3, 4, 5, 6, 12, 13, 7, 8, 9, 10}));
}

TEST(ANEMemoryOptimizer, APaddedDestinationIsWrittenByLogicalElement) {
    ANEMemoryOptimizer optimizer;
    auto destination = optimizer.createAlignedArray({2, 5}, MLMultiArrayDataType::float32);
    for (std::int64_t i = 0; i < destination->count(); ++i) destination->setValue(i, 9);
    // The row stride is larger than 5 here, so raw slot 5 lies between the two rows. setValue
    // counts logical elements and never reaches it, hence the raw pointer.
    static_cast<float*>(destination->dataPointer())[5] = -7.0f;  // padding
    // Six values from logical element 1 cross the row boundary: 1 to 4 finish the first row, 5 and
    // 6 start the second, and padding zeroes the last three. One flat block copy would have
    // overwritten the marker in slot 5.
    optimizer.optimizedCopy(std::vector<float>{1, 2, 3, 4, 5, 6}, *destination, 1, true);
    EXPECT_EQ(valuesOf(*destination), (std::vector<double>{9, 1, 2, 3, 4, 5, 6, 0, 0, 0}));
    EXPECT_EQ(static_cast<const float*>(destination->dataPointer())[5], -7.0f);
}

TEST(ANEMemoryOptimizer, PoolHandsOutOneArrayPerKeyUntilTheShapeChanges) {
    ANEMemoryOptimizer optimizer;
    auto first = optimizer.getPooledBuffer("audio", {1, 16}, MLMultiArrayDataType::float32);
    first->setValue(3, 5.0);
    auto again = optimizer.getPooledBuffer("audio", {1, 16}, MLMultiArrayDataType::float32);
    // Compares pointers: the same key, shape and type must give the very same array, with its old
    // contents.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->value(3), 5.0);  // not cleared

    auto reshaped = optimizer.getPooledBuffer("audio", {1, 32}, MLMultiArrayDataType::float32);
    // The first array is still held here, so its address cannot be reused and a different pointer
    // really means a new array.
    EXPECT_NE(reshaped, first);
    EXPECT_EQ(valuesOf(*reshaped), std::vector<double>(32, 0.0));
    EXPECT_EQ(optimizer.getPooledBuffer("audio", {1, 32}, MLMultiArrayDataType::float32), reshaped);
    // The data type is part of the match as well; an equal shape alone does not bring the pooled
    // array back.
    EXPECT_NE(optimizer.getPooledBuffer("audio", {1, 32}, MLMultiArrayDataType::float16), reshaped);

    optimizer.initializePooledBuffer("mask", {3, 8}, MLMultiArrayDataType::float32);
    auto mask = optimizer.getPooledBuffer("mask", {3, 8}, MLMultiArrayDataType::float32);
    mask->setValue(0, 1.0);
    // Initialising replaces the pooled array even when shape and type are unchanged, which is how
    // a caller gets zeroed memory under a key already in use.
    optimizer.initializePooledBuffer("mask", {3, 8}, MLMultiArrayDataType::float32);
    auto fresh = optimizer.getPooledBuffer("mask", {3, 8}, MLMultiArrayDataType::float32);
    EXPECT_NE(fresh, mask);
    EXPECT_EQ(fresh->value(0), 0.0);
    EXPECT_EQ(mask->value(0), 1.0);  // the caller's array lives on

    // A failed allocation must leave the previous entry in place, both when initialising and when
    // asking for another shape.
    EXPECT_THROW(optimizer.initializePooledBuffer("mask", {}, MLMultiArrayDataType::float32), DiarizerError);
    EXPECT_EQ(optimizer.getPooledBuffer("mask", {3, 8}, MLMultiArrayDataType::float32), fresh);  // pool unchanged
    EXPECT_THROW(optimizer.getPooledBuffer("mask", {-2}, MLMultiArrayDataType::float32), DiarizerError);
    EXPECT_EQ(optimizer.getPooledBuffer("mask", {3, 8}, MLMultiArrayDataType::float32), fresh);

    // Clearing drops only the pool's own reference; fresh is still held here, so the next request
    // has to return another address.
    optimizer.clearBufferPool();
    EXPECT_NE(optimizer.getPooledBuffer("mask", {3, 8}, MLMultiArrayDataType::float32), fresh);
}

TEST(ANEMemoryOptimizer, PoolIsSafeFromSeveralThreads) {
    ANEMemoryOptimizer optimizer;
    std::vector<std::thread> threads;
    std::vector<std::shared_ptr<MLMultiArray>> seen(8);
    for (std::size_t t = 0; t < seen.size(); ++t) {
        // The index is captured by value because the loop goes on changing it; the optimizer and
        // the results are shared by reference. Each thread writes its own element.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) seen[t] = optimizer.getPooledBuffer("shared", {4, 4}, MLMultiArrayDataType::float32);
        });
    }
    for (auto& thread : threads) thread.join();
    // Had two threads each created an array for the key, their pointers would differ.
    for (const auto& array : seen) EXPECT_EQ(array, seen.front());
}

TEST(ANEMemoryOptimizer, ZeroCopyViewReadsTheSourceAsTheViewShapesLayout) {
    ANEMemoryOptimizer optimizer;
    auto embeddings = optimizer.createAlignedArray({4, 256}, MLMultiArrayDataType::float32);
    for (std::int64_t i = 0; i < embeddings->count(); ++i) embeddings->setValue(i, static_cast<double>(i));
    // The offset counts elements, not bytes: 3 * 256 = 768 is the start of the last row, whose
    // final element is 1023.
    auto speaker3 = optimizer.createZeroCopyView(embeddings, {1, 256}, 3 * 256);
    EXPECT_EQ(speaker3->value(0), 768.0);
    EXPECT_EQ(speaker3->value(255), 1023.0);
    speaker3->setValue(1, -1.0);
    // Writing element 1 of the view changes element 769 of the source, which shows that the memory
    // is shared and not copied.
    EXPECT_EQ(embeddings->value(769), -1.0);
    auto flat = optimizer.createZeroCopyView(embeddings, {256}, 0);
    EXPECT_EQ(flat->value(10), 10.0);

    // For 1024 elements and a view of 256, the first offset starts at the end, the second runs one
    // element over (769 + 256 = 1025), and the third is negative.
    for (std::int64_t offset : {std::int64_t{4 * 256}, std::int64_t{3 * 256 + 1}, std::int64_t{-1}}) {
        try {
            optimizer.createZeroCopyView(embeddings, {1, 256}, offset);
            ADD_FAILURE() << "a view at " << offset << " was made";
        } catch (const DiarizerError& error) {
            EXPECT_EQ(error.errorCase(), DiarizerError::Case::invalidArrayBounds);
            EXPECT_STREQ(error.what(), "Array bounds exceeded for zero-copy view.");
        }
    }
}

TEST(MLMultiArrayExtensions, PrefetchTouchesOnlyArraysWithElements) {
    // An array with no elements has nothing to touch, and the call must accept it quietly.
    auto empty = MLMultiArray::make({0}, MLMultiArrayDataType::float32);
    EXPECT_NO_THROW(aurivox::prefetchToNeuralEngine(*empty));
    auto array = MLMultiArray::make({2, 3}, MLMultiArrayDataType::float16);
    EXPECT_NO_THROW(aurivox::prefetchToNeuralEngine(*array));
}
