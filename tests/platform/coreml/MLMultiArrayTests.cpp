/*
 * Exercises multi-dimensional arrays, their element types and the model configuration. Arrays come
 * from two forms of make: one allocates zeroed storage, the other wraps a caller's pointer with
 * explicit strides and, optionally, a deallocator and a keep-alive object. Both are then read and
 * written through a logical row-major index, which the strides map to a storage slot, with doubles
 * converted to and from the element type. Rejected layouts and out-of-range indexes surface as
 * MLModelError. The tests share no state, so they can run in any order.
 */
#include "platform/coreml/MLMultiArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

#include "platform/coreml/Float16.h"
#include "platform/coreml/MLComputeUnits.h"
#include "platform/coreml/MLModelConfiguration.h"
#include "platform/coreml/MLModelError.h"

using namespace platform::coreml;

TEST(MLMultiArrayDataType, CodesSizesAndNames) {
    struct Case {
        MLMultiArrayDataType type;
        int code;
        std::size_t bytes;
        const char* name;
    };
    // Each row is checked in both directions: the type gives its code and name, and either of
    // those must lead back to the same type.
    for (const auto& c : std::vector<Case>{{MLMultiArrayDataType::float16, 65552, 2, "float16"},
                                           {MLMultiArrayDataType::float32, 65568, 4, "float32"},
                                           {MLMultiArrayDataType::float64, 65600, 8, "float64"},
                                           {MLMultiArrayDataType::int32, 131104, 4, "int32"}}) {
        EXPECT_EQ(static_cast<int>(c.type), c.code);
        EXPECT_EQ(elementByteCount(c.type), c.bytes);
        EXPECT_EQ(toString(c.type), c.name);
        EXPECT_EQ(dataTypeNamed(c.name), c.type);
        EXPECT_EQ(dataTypeWithCode(c.code), c.type);
    }
    // "double" is accepted for lookup only; toString still answers "float64" for that type.
    EXPECT_EQ(dataTypeNamed("double"), MLMultiArrayDataType::float64);
    EXPECT_FALSE(dataTypeNamed("int8"));
    // 0x10008 is 65544, which equals none of the four codes above. An unknown name or code gives a
    // result that tests false rather than an exception.
    EXPECT_FALSE(dataTypeWithCode(0x10008));
}

TEST(MLMultiArray, OwnedArrayIsPackedAndZeroFilled) {
    auto array = MLMultiArray::make({2, 3, 4}, MLMultiArrayDataType::float32);
    EXPECT_EQ(array->shape(), (std::vector<std::int64_t>{2, 3, 4}));
    // Packed strides build up from the last dimension: 1, then 4, then 3 * 4 = 12. The 24 elements
    // of 4 bytes each make the 96 bytes below.
    EXPECT_EQ(array->strides(), (std::vector<std::int64_t>{12, 4, 1}));
    EXPECT_EQ(array->count(), 24);
    EXPECT_EQ(array->storageByteCount(), 96u);
    EXPECT_TRUE(array->isPacked());
    for (std::int64_t i = 0; i < array->count(); ++i) EXPECT_EQ(array->value(i), 0.0);
    EXPECT_EQ(MLMultiArray::packedStrides({7}), (std::vector<std::int64_t>{1}));
}

// Padded storage is owned whole: every byte the array reports may be read and written (the
// sanitizer build checks that the allocation really spans them).
TEST(MLMultiArray, OwnedPaddedArraySpansEveryByteItReports) {
    // Rows of 4 elements start 8 apart, so the storage is 4 * 8 = 32 elements, or 128 bytes. The
    // padding after the last row counts too; stopping at the last reachable element would give 3 *
    // 8 + 3 + 1 = 28.
    auto array = MLMultiArray::make({4, 4}, MLMultiArrayDataType::float32, {8, 1});
    EXPECT_EQ(array->strides(), (std::vector<std::int64_t>{8, 1}));
    EXPECT_FALSE(array->isPacked());
    EXPECT_EQ(array->storageElementCount(), 32);
    auto* bytes = static_cast<unsigned char*>(array->dataPointer());
    for (std::size_t i = 0; i < array->storageByteCount(); ++i) EXPECT_EQ(bytes[i], 0);
    std::memset(bytes, 0, array->storageByteCount());
    // The allocating form also needs one stride per dimension.
    EXPECT_THROW(MLMultiArray::make({2, 2}, MLMultiArrayDataType::float32, {1}), MLModelError);
}

TEST(MLMultiArray, ExternalStorageRunsItsDeallocatorOnceAndHoldsItsKeepAlive) {
    int freed = 0;
    auto owner = std::make_shared<int>(7);
    std::vector<float> storage(8, 1.0f);
    {
        // The array borrows storage and the lambda captures locals by reference, so both are
        // declared outside this scope and outlive the array.
        auto array = MLMultiArray::make(storage.data(), {2, 4}, MLMultiArrayDataType::float32, {4, 1},
                                        [&](void* p) {
                                            EXPECT_EQ(p, storage.data());
                                            ++freed;
                                        },
                                        owner);
        // One reference is the local owner and the other is held by the array; the count must drop
        // back to 1 once the array is destroyed.
        EXPECT_EQ(owner.use_count(), 2);
        EXPECT_EQ(array->dataPointer(), storage.data());
        EXPECT_EQ(array->value(5), 1.0);
    }
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(owner.use_count(), 1);
}

TEST(MLMultiArray, MalformedLayoutsAreRefused) {
    float storage[4] = {};
    struct Case {
        std::vector<std::int64_t> shape;
        std::vector<std::int64_t> strides;
        void* data;
    };
    // In order: no dimensions, fewer strides than dimensions, a negative dimension, a negative
    // stride, null data for a non-empty shape, and a size whose product (the int64 maximum times
    // 2) overflows.
    for (const auto& c : std::vector<Case>{{{}, {}, storage},
                                           {{2, 2}, {2}, storage},
                                           {{-1, 2}, {2, 1}, storage},
                                           {{2, 2}, {-2, 1}, storage},
                                           {{2, 2}, {2, 1}, nullptr},
                                           {{std::numeric_limits<std::int64_t>::max(), 2}, {2, 1}, storage}}) {
        EXPECT_THROW(MLMultiArray::make(c.data, c.shape, MLMultiArrayDataType::float32, c.strides), MLModelError);
    }
    // Null data is accepted here because a dimension of 0 leaves no element to address.
    EXPECT_NO_THROW(MLMultiArray::make(nullptr, {0}, MLMultiArrayDataType::float32, {1}));
}

TEST(MLMultiArray, SubscriptingFollowsPaddedStridesAndLeavesPaddingAlone) {
    // The -9 fill marks every slot, so a write that strays into the padding shows up below.
    std::vector<float> storage(2 * 16, -9.0f);
    auto array = MLMultiArray::make(storage.data(), {2, 5}, MLMultiArrayDataType::float32, {16, 1});
    EXPECT_EQ(array->count(), 10);
    EXPECT_EQ(array->storageElementCount(), 32);
    EXPECT_FALSE(array->isPacked());
    // The index counts elements, not slots: 0 to 4 land in slots 0 to 4, and 5 to 9 in slots 16 to
    // 20.
    for (std::int64_t i = 0; i < 10; ++i) array->setValue(i, static_cast<double>(i));
    for (std::int64_t i = 0; i < 5; ++i) {
        EXPECT_EQ(storage[i], static_cast<float>(i));
        EXPECT_EQ(storage[16 + i], static_cast<float>(5 + i));
    }
    for (std::int64_t i = 5; i < 16; ++i) {
        EXPECT_EQ(storage[i], -9.0f);
        EXPECT_EQ(storage[16 + i], -9.0f);
    }
    // Element 7 is row 1, column 2 of a five-column array, hence 1 * 16 + 2 = 18.
    EXPECT_EQ(array->storageOffset(7), 18);
    EXPECT_THROW(array->value(10), MLModelError);
    EXPECT_THROW(array->setValue(-1, 0), MLModelError);
}

TEST(MLMultiArray, BoxedValuesConvertToTheElementType) {
    auto half = MLMultiArray::make({3}, MLMultiArrayDataType::float16);
    half->setValue(0, 0.1);
    half->setValue(1, 65504.0);
    // 65504 is the largest finite half-precision value, so it survives unchanged while 1e6 becomes
    // infinity.
    half->setValue(2, 1e6);
    EXPECT_EQ(static_cast<const std::uint16_t*>(half->dataPointer())[0], Float16::fromFloat(0.1f));
    EXPECT_EQ(half->value(1), 65504.0);
    EXPECT_EQ(half->value(2), std::numeric_limits<double>::infinity());

    auto ints = MLMultiArray::make({4}, MLMultiArrayDataType::int32);
    ints->setValue(0, 1.9);
    ints->setValue(1, -1.9);
    // Casting an out-of-range double or a NaN straight to an integer is undefined in C++, so these
    // need defined results: 1e12 clamps to the int32 maximum and NaN becomes 0. In-range fractions
    // are cut toward zero, so -1.9 gives -1.
    ints->setValue(2, 1e12);
    ints->setValue(3, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(ints->value(0), 1.0);
    EXPECT_EQ(ints->value(1), -1.0);
    EXPECT_EQ(ints->value(2), static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    EXPECT_EQ(ints->value(3), 0.0);

    auto doubles = MLMultiArray::make({1}, MLMultiArrayDataType::float64);
    doubles->setValue(0, 0.1);
    // Exact equality holds only if the value never passes through float, which would round 0.1
    // differently.
    EXPECT_EQ(doubles->value(0), 0.1);
}

TEST(MLModelConfiguration, DefaultsAndComputeUnitNames) {
    MLModelConfiguration configuration;
    EXPECT_EQ(configuration.computeUnits, MLComputeUnits::all);
    EXPECT_FALSE(configuration.allowLowPrecisionAccumulationOnGPU);
    struct Case {
        MLComputeUnits units;
        int raw;
        const char* name;
    };
    for (const auto& c : std::vector<Case>{{MLComputeUnits::cpuOnly, 0, "cpuOnly"},
                                           {MLComputeUnits::cpuAndGPU, 1, "cpuAndGPU"},
                                           {MLComputeUnits::all, 2, "all"},
                                           {MLComputeUnits::cpuAndNeuralEngine, 3, "cpuAndNeuralEngine"}}) {
        EXPECT_EQ(static_cast<int>(c.units), c.raw);
        EXPECT_EQ(toString(c.units), c.name);
        // Streaming a value must print the same text as toString.
        std::ostringstream out;
        out << c.units;
        EXPECT_EQ(out.str(), c.name);
    }
}
