/*
 * Checks the containers that carry arrays into and out of a model: a value shares its array, a
 * dictionary looks values up by name, and a batch keeps its items in order. Comparing pointers,
 * not contents, is what proves the sharing.
 */
#include <gtest/gtest.h>

#include "platform/coreml/MLArrayBatchProvider.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLModelError.h"

using namespace platform::coreml;

TEST(MLFeatureValue, WrapsTheArrayWithoutCopying) {
    auto array = MLMultiArray::make({2}, MLMultiArrayDataType::float32);
    MLFeatureValue value(array);
    EXPECT_EQ(value.type(), MLFeatureType::multiArray);
    EXPECT_EQ(value.multiArrayValue(), array);
    // Copying the value copies the pointer to the array, so a write through the copy shows in the
    // original.
    MLFeatureValue copy = value;
    copy.multiArrayValue()->setValue(1, 4.0);
    EXPECT_EQ(array->value(1), 4.0);
    // A null array gives an invalid value instead of throwing.
    EXPECT_EQ(MLFeatureValue(nullptr).type(), MLFeatureType::invalid);
}

TEST(MLDictionaryFeatureProvider, NamesAndValues) {
    auto a = MLMultiArray::make({1}, MLMultiArrayDataType::float32);
    auto b = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    MLDictionaryFeatureProvider provider({{"b", MLFeatureValue(b)}, {"a", MLFeatureValue(a)}});
    // Given as b, a; the names come back as a sorted set.
    EXPECT_EQ(provider.featureNames(), (std::set<std::string>{"a", "b"}));
    ASSERT_TRUE(provider.featureValue("b"));
    EXPECT_EQ(provider.featureValue("b")->multiArrayValue(), b);
    // An unknown name yields an empty result, not an error.
    EXPECT_FALSE(provider.featureValue("c"));
}

TEST(MLArrayBatchProvider, KeepsOrderAndRefusesIndicesOutOfRange) {
    auto first = std::make_shared<MLDictionaryFeatureProvider>(std::map<std::string, MLFeatureValue>{});
    auto second = std::make_shared<MLDictionaryFeatureProvider>(std::map<std::string, MLFeatureValue>{});
    MLArrayBatchProvider batch({first, second});
    EXPECT_EQ(batch.count(), 2);
    EXPECT_EQ(batch.features(0), first);
    EXPECT_EQ(batch.features(1), second);
    // With two items the valid indices are 0 and 1; both neighbours of that range throw.
    EXPECT_THROW(batch.features(2), MLModelError);
    EXPECT_THROW(batch.features(-1), MLModelError);
}
