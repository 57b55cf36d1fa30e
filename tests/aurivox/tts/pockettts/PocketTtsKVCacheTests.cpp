/*
 * Checks the state that carries the key-value cache: building it empty or from a voice snapshot,
 * cloning it, reading its position and testing whether more positions fit. Everything is tried in
 * two layouts, one array a layer with keys and values behind each other, or two separate arrays,
 * where vCaches is present just for the second. Snapshots are filled with numbered values, so an
 * element that lands in the wrong place shows up as a wrong number. The position is stored once a
 * layer and has to agree across the layers, so the tests that read it first give all layers the
 * same counter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerKVCache.h"
#include "platform/coreml/Float16.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using namespace PocketTtsSynthesizer;
using mirelo::testing::thrownBy;

// The leading 2 separates keys from values; the split layout drops it and uses two arrays. Each of
// the 512 positions takes 16 x 64 = 1024 floats in a half.
const std::vector<std::int64_t> combined = {2, 1, 512, 16, 64};
const std::vector<std::int64_t> split = {1, 512, 16, 64};
// 512 x 1024, the index where the values begin in a combined array.
constexpr std::int64_t halfOfCombined = 524288;

// Runs the work, requires the processingFailed case and returns the text, so callers can compare
// the message in one line.
std::string processingFailure(const auto& work) {
    const auto error = thrownBy<PocketTTSError>(work);
    EXPECT_EQ(error.errorCase(), PocketTTSError::Case::processingFailed);
    return error.text();
}

// Reads the storage as plain floats without looking at type or strides, so it fits float32 arrays
// without gaps and not the float16 or padded ones used further down.
const float* floats(const MLMultiArrayPtr& array) { return static_cast<const float*>(array->dataPointer()); }

// Adds 1 for each element that is not zero. Together with a comparison of the filled part, this
// shows that nothing was written elsewhere without searching for it.
std::int64_t nonZeroCount(const MLMultiArrayPtr& array) {
    std::int64_t count = 0;
    for (std::int64_t i = 0; i < array->count(); ++i) count += floats(array)[i] != 0.0F;
    return count;
}

// A snapshot of `layers` layers of `seqLen` positions whose values tell layer, half and index
// apart: layer l's value j is 1 + l x 10^6 + j (keys first, then values).
PocketTtsVoiceCacheSnapshot numberedSnapshot(std::int64_t layers, std::int64_t seqLen) {
    PocketTtsVoiceCacheSnapshot snapshot;
    snapshot.cacheSeqLen = seqLen;
    for (std::int64_t l = 0; l < layers; ++l) {
        PocketTtsVoiceCacheSnapshot::LayerCache layer;
        // A position takes 2048 floats, 1024 for the keys and 1024 for the values.
        layer.cache.resize(static_cast<std::size_t>(seqLen * 2048));
        // Counting from 1 keeps stored values apart from the zeros of an unused cache. The numbers
        // stay far below 2^24, up to which a float holds each whole number exactly.
        for (std::size_t j = 0; j < layer.cache.size(); ++j)
            layer.cache[j] = 1.0F + static_cast<float>(l * 1000000) + static_cast<float>(j);
        // The offsets differ from layer to layer, so swapped counters are noticed. Such a state
        // has no common position, and kvCachePosition would refuse it until the counters are made
        // equal.
        layer.offset = 40 + l;
        snapshot.layers.push_back(std::move(layer));
    }
    return snapshot;
}

// A one-element array, the form in which a layer keeps its position. The type can be chosen
// because a counter may also be float16.
MLMultiArrayPtr counter(double value, MLMultiArrayDataType type = MLMultiArrayDataType::float32) {
    auto array = MLMultiArray::make({1}, type);
    array->setValue(0, value);
    return array;
}

TEST(PocketTtsKVCache, EmptyStatesOfBothLayoutsAreZeroAtPositionZero) {
    const auto combinedState = emptyKVCacheState(6, false);
    EXPECT_FALSE(combinedState.vCaches.has_value());
    ASSERT_EQ(combinedState.caches.size(), 6U);
    ASSERT_EQ(combinedState.positions.size(), 6U);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(combinedState.caches[i]->shape(), combined);
        EXPECT_EQ(combinedState.caches[i]->dataType(), MLMultiArrayDataType::float32);
        EXPECT_EQ(nonZeroCount(combinedState.caches[i]), 0);
        EXPECT_EQ(combinedState.positions[i]->shape(), std::vector<std::int64_t>{1});
        EXPECT_EQ(combinedState.positions[i]->dataType(), MLMultiArrayDataType::float32);
    }
    // The layers must not share one zero array, or filling the first would fill the others too.
    // The same goes for keys and values in the split state below.
    EXPECT_NE(combinedState.caches[0], combinedState.caches[1]);
    EXPECT_EQ(kvCachePosition(combinedState), 0);

    const auto splitState = emptyKVCacheState(2, true);
    ASSERT_TRUE(splitState.vCaches.has_value());
    ASSERT_EQ(splitState.vCaches->size(), 2U);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(splitState.caches[i]->shape(), split);
        EXPECT_EQ((*splitState.vCaches)[i]->shape(), split);
        EXPECT_NE(splitState.caches[i], (*splitState.vCaches)[i]);
        EXPECT_EQ(nonZeroCount((*splitState.vCaches)[i]), 0);
    }
    EXPECT_EQ(kvCachePosition(splitState), 0);

    // With no layers the split state still has a list of value arrays, just an empty one, so the
    // layout can be told from the state.
    const auto none = emptyKVCacheState(0, true);
    EXPECT_TRUE(none.caches.empty());
    EXPECT_TRUE(none.vCaches.has_value() && none.vCaches->empty());
}

TEST(PocketTtsKVCache, SnapshotKeysAndValuesLandAtTheStartOfEachHalfInBothLayouts) {
    const std::int64_t seqLen = 3;
    // The floats of one half: 3 x 1024 = 3072. In the snapshot, the keys are floats 0 to 3071 and
    // the values 3072 to 6143.
    const std::int64_t half = seqLen * 1024;
    const auto snapshot = numberedSnapshot(6, seqLen);
    for (const bool splitKV : {false, true}) {
        SCOPED_TRACE(splitKV ? "split" : "combined");
        const auto state = kvCacheStateFromSnapshot(snapshot, 6, splitKV);
        ASSERT_EQ(state.caches.size(), 6U);
        ASSERT_EQ(state.vCaches.has_value(), splitKV);
        for (std::size_t l = 0; l < 6; ++l) {
            const auto& source = snapshot.layers[l].cache;
            const float* keys = floats(state.caches[l]);
            // In the combined layout the values start at the fixed index 524288, however short the
            // snapshot is. Copying the snapshot in one piece would put them at 3072, inside the
            // keys.
            const float* values = splitKV ? floats((*state.vCaches)[l]) : keys + halfOfCombined;
            EXPECT_EQ(state.caches[l]->shape(), splitKV ? split : combined);
            EXPECT_EQ(std::memcmp(keys, source.data(), half * sizeof(float)), 0);
            EXPECT_EQ(std::memcmp(values, source.data() + half, half * sizeof(float)), 0);
            // Everything past the stored positions stays zero.
            EXPECT_EQ(nonZeroCount(state.caches[l]), splitKV ? half : 2 * half);
            if (splitKV) {
                EXPECT_EQ(nonZeroCount((*state.vCaches)[l]), half);
            }
            // The counter comes from the offset of the layer, 40 to 45 here, and not from the 3
            // positions stored.
            EXPECT_EQ(state.positions[l]->value(0), 40.0 + static_cast<double>(l));
        }
    }
}

// A length of zero is allowed: each layer then holds no floats, which matches 0 x 2048. The
// offsets are set to one value so that the position can be read at the end, and 17 shows that it
// does not follow from the cache length.
TEST(PocketTtsKVCache, SnapshotOfNoPositionsGivesZeroCachesAtTheOffsets) {
    auto snapshot = numberedSnapshot(6, 0);
    for (auto& layer : snapshot.layers) layer.offset = 17;
    const auto state = kvCacheStateFromSnapshot(snapshot, 6, false);
    for (std::size_t l = 0; l < 6; ++l) {
        EXPECT_EQ(nonZeroCount(state.caches[l]), 0);
        EXPECT_EQ(state.positions[l]->value(0), 17.0);
    }
    EXPECT_EQ(kvCachePosition(state), 17);
}

// The order of the checks is part of what is tested, since a snapshot with several faults reports
// the first one.
TEST(PocketTtsKVCache, SnapshotChecksLayerCountThenLengthThenSizes) {
    struct Case {
        const char* name;
        std::int64_t snapshotLayers;
        std::int64_t seqLen;
        std::int64_t modelLayers;
        std::int64_t wrongSizeLayer;  // -1: every layer has the right size
        const char* message;
    };
    // The first case has all three faults and has to report the layer count. The last has one
    // fault: 4 positions need 4 x 2048 = 8192 floats, and layer 3 is one short.
    const Case cases[] = {
        {"layer count before a wrong length and wrong sizes", 5, 513, 6, 0,
         "voice snapshot layer count 5 != model layer count 6"},
        {"length before wrong sizes", 6, 513, 6, 0, "voice snapshot seqLen 513 exceeds model capacity 512"},
        {"length alone", 2, 513, 2, -1, "voice snapshot seqLen 513 exceeds model capacity 512"},
        {"a short layer", 6, 4, 6, 3, "voice snapshot layer 3 has 8191 floats, expected 8192"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sizes are built for a short length so that wrong ones stay cheap; for the 513 cases the
        // right size would be 513 x 2,048 and every layer is wrong unless said otherwise.
        const std::int64_t builtLength = c.seqLen > 512 ? 1 : c.seqLen;
        auto snapshot = numberedSnapshot(c.snapshotLayers, builtLength);
        // Set after building, so the declared length can be 513 while the arrays hold a single
        // position.
        snapshot.cacheSeqLen = c.seqLen;
        if (c.wrongSizeLayer >= 0 && c.seqLen <= 512) snapshot.layers[c.wrongSizeLayer].cache.pop_back();
        // The messages do not mention the layout, and both layouts have to refuse the snapshot
        // with the same one.
        for (const bool splitKV : {false, true})
            EXPECT_EQ(processingFailure([&] { kvCacheStateFromSnapshot(snapshot, c.modelLayers, splitKV); }), c.message);
    }
}

TEST(PocketTtsKVCache, CloneCopiesEveryArrayOfFloat32AndFloat16) {
    for (const bool splitKV : {false, true}) {
        SCOPED_TRACE(splitKV ? "split" : "combined");
        auto state = kvCacheStateFromSnapshot(numberedSnapshot(2, 2), 2, splitKV);
        // A float16 position counter and a float16 cache, as a model may return them; both counters
        // hold 40 (layer 0's offset).
        state.positions[1] = counter(40.0, MLMultiArrayDataType::float16);
        // Fifteen values in steps of a half, which float16 holds exactly; the last is 14 / 2 =
        // 7.0, the value looked up in the clone below. The shape is not that of a cache, so the
        // clone has to follow the array it is given.
        auto half = MLMultiArray::make({3, 5}, MLMultiArrayDataType::float16);
        for (std::int64_t i = 0; i < half->count(); ++i) half->setValue(i, 0.5 * static_cast<double>(i));
        state.caches[1] = half;

        const auto clone = cloneKVCacheState(state);
        ASSERT_EQ(clone.vCaches.has_value(), splitKV);
        // Gathers each original with its copy, the value arrays included, so that the same checks
        // run over both layouts and both types.
        std::vector<std::pair<MLMultiArrayPtr, MLMultiArrayPtr>> pairs;
        for (std::size_t i = 0; i < 2; ++i) {
            pairs.emplace_back(state.caches[i], clone.caches[i]);
            pairs.emplace_back(state.positions[i], clone.positions[i]);
            if (splitKV) pairs.emplace_back((*state.vCaches)[i], (*clone.vCaches)[i]);
        }
        for (const auto& [original, copy] : pairs) {
            // Other handles are not enough: two array objects over the same storage would still
            // see each other's writes, so the data pointers are compared as well.
            ASSERT_NE(original, copy);
            EXPECT_NE(original->dataPointer(), copy->dataPointer());
            EXPECT_EQ(copy->shape(), original->shape());
            EXPECT_EQ(copy->dataType(), original->dataType());
            EXPECT_EQ(std::memcmp(copy->dataPointer(), original->dataPointer(), original->storageByteCount()), 0);
        }
        EXPECT_EQ(clone.caches[1]->value(14), 7.0);
        EXPECT_EQ(kvCachePosition(clone), 40);

        // Writing the original leaves the clone as it was.
        state.caches[0]->setValue(halfOfCombined - 1, 99.0);
        state.caches[1]->setValue(14, 1.0);
        state.positions[0]->setValue(0, 300.0);
        if (splitKV) (*state.vCaches)[0]->setValue(0, 99.0);
        // This is the last key of the cache, at position 511. The snapshot filled just two
        // positions, so the clone still has 0 there.
        EXPECT_EQ(clone.caches[0]->value(halfOfCombined - 1), 0.0);
        EXPECT_EQ(clone.caches[1]->value(14), 7.0);
        EXPECT_EQ(clone.positions[0]->value(0), 40.0);
        if (splitKV) {
            // The first stored value of layer 0 follows two positions of keys, at snapshot index 2
            // x 1024 = 2048, and is therefore 1 + 2048.
            EXPECT_EQ((*clone.vCaches)[0]->value(0), 1.0F + 2048.0F);
        }
    }
}

TEST(PocketTtsKVCache, CloneOfAStridedArrayKeepsItsLogicalElements) {
    // A 2 x 3 float32 view with rows padded to 4 elements.
    auto storage = std::make_shared<std::vector<float>>(std::vector<float>{1, 2, 3, -1, 4, 5, 6, -1});
    // Row 1 starts at storage index 4, after the filler at index 3. The storage is handed over as
    // well, next to the pointer into it.
    auto strided = MLMultiArray::make(storage->data(), {2, 3}, MLMultiArrayDataType::float32, {4, 1}, {}, storage);
    KVCacheState state;
    state.caches.push_back(strided);
    state.positions.push_back(counter(0.0));
    const auto clone = cloneKVCacheState(state);
    ASSERT_EQ(clone.caches[0]->shape(), (std::vector<std::int64_t>{2, 3}));
    // Logical element 3 has to be 4. Copying the first six floats in storage order would put the
    // filler -1 there and lose the 6.
    for (std::int64_t i = 0; i < 6; ++i) EXPECT_EQ(clone.caches[0]->value(i), static_cast<double>(i + 1));
}

TEST(PocketTtsKVCache, PositionIsTheTruncatedCounterSharedByEveryLayer) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<double> counters;
        // Meant for the successful cases; those with a message leave it at 0.
        std::int64_t position;  // when message is empty
        const char* message;
    };
    // Counters are compared after the fraction is cut off, so 37.9 and 37.2 agree on 37, and -0.5
    // becomes 0. Finiteness comes before agreement: {1, infinity} reports the infinity and not the
    // mismatch. Finite values too large for a 64-bit integer get the same text, and 2^63 is the
    // smallest of them, one above the largest int64.
    const Case cases[] = {
        {{37.0, 37.0, 37.0}, 37, ""},
        {{37.9, 37.2}, 37, ""},
        {{-0.5}, 0, ""},
        {{512.0, 512.0}, 512, ""},
        {{}, 0, "PocketTTS KV cache state has no position counters"},
        {{37.0, 37.0, 38.0}, 0, "PocketTTS KV cache layer positions are inconsistent"},
        {{nan, 1.0}, 0, "PocketTTS KV cache position is not a finite number"},
        {{1.0, infinity}, 0, "PocketTTS KV cache position is not a finite number"},
        {{-infinity}, 0, "PocketTTS KV cache position is not a finite number"},
        {{1e30}, 0, "PocketTTS KV cache position is not a finite number"},
        {{9223372036854775808.0}, 0, "PocketTTS KV cache position is not a finite number"},
    };
    for (const auto& c : cases) {
        KVCacheState state;
        // Only counters are filled in; reading the position does not need the caches.
        for (const double value : c.counters) state.positions.push_back(counter(value));
        SCOPED_TRACE(::testing::PrintToString(c.counters));
        if (std::string(c.message).empty())
            EXPECT_EQ(kvCachePosition(state), c.position);
        else
            EXPECT_EQ(processingFailure([&] { kvCachePosition(state); }), c.message);
    }
}

TEST(PocketTtsKVCache, CapacityAllowsFillingTheCacheExactly) {
    struct Case {
        std::int64_t current;
        std::int64_t additional;
        bool fits;
    };
    // The last position counts as usable: 500 + 12 = 512 fits and 13 does not. At 512 a request
    // for 0 passes, while a position of 513 is refused even for 0. For the smallest int64, 512
    // minus the position would overflow, so the check has to be written without that subtraction.
    const Case cases[] = {
        {500, 12, true}, {500, 13, false}, {512, 0, true},   {511, 1, true},
        {512, 1, false}, {513, 0, false},  {0, 512, true},   {0, 513, false},
        {0, -1, false},  {0, 0, true},     {std::numeric_limits<std::int64_t>::min(), 1, true},
        {0, std::numeric_limits<std::int64_t>::max(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " + " + std::to_string(c.additional));
        if (c.fits) {
            EXPECT_NO_THROW(validateKVCacheCapacity(c.current, c.additional));
        } else {
            // The wording follows the number: 1 and -1 take the singular, 0 and the rest the
            // plural.
            EXPECT_EQ(processingFailure([&] { validateKVCacheCapacity(c.current, c.additional); }),
                      "PocketTTS KV cache capacity exceeded: position " + std::to_string(c.current) + ", requested " +
                          std::to_string(c.additional) +
                          (c.additional == 1 || c.additional == -1 ? " additional position" : " additional positions") +
                          ", capacity 512");
        }
    }
    // what() puts "Processing failed: " before the message, while the checks above compare text(),
    // which comes without it.
    const auto error = thrownBy<PocketTTSError>([] { validateKVCacheCapacity(500, 13); });
    EXPECT_STREQ(error.what(),
                 "Processing failed: PocketTTS KV cache capacity exceeded: position 500, requested 13 additional "
                 "positions, capacity 512");
}

}  // namespace
}  // namespace aurivox
