/*
 * Builds, copies and measures the transformer cache. A state holds one cache array and one
 * position counter per layer; when vCaches is present the layout is split, with keys and values in
 * separate arrays, otherwise one array holds both halves. Both builders fill the lists in layer
 * order, so index i means the same layer in each list. The counters are stored as floats, and
 * kvCachePosition turns them into the one number that validateKVCacheCapacity can test before a
 * state is advanced.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerKVCache.h"

#include <cmath>
#include <cstring>
#include <string>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsVoiceSnapshotCheck.h"
#include "platform/foundation/CountText.h"

namespace aurivox::PocketTtsSynthesizer {

namespace {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

constexpr std::int64_t capacity = PocketTtsConstants::kvCacheMaxLen;
constexpr std::int64_t heads = 16;
constexpr std::int64_t headDim = 64;
// Floats one position takes in one half (keys or values) of a layer's cache.
constexpr std::int64_t floatsPerPosition = heads * headDim;

// Index 0 of the leading axis selects the keys and index 1 the values; each half spans 512 x 1,024
// = 524,288 floats.
std::vector<std::int64_t> combinedShape() { return {2, 1, capacity, heads, headDim}; }
std::vector<std::int64_t> splitShape() { return {1, capacity, heads, headDim}; }

// A float32 holds whole numbers exactly up to 16,777,216, far above the 512 positions of the
// cache.
MLMultiArrayPtr positionArray(std::int64_t position) {
    auto array = MLMultiArray::make({1}, MLMultiArrayDataType::float32);
    static_cast<float*>(array->dataPointer())[0] = static_cast<float>(position);
    return array;
}

// Both count and offset are in floats, not bytes. The zero test matters because an empty vector
// may give a null source, which memcpy does not allow even for zero bytes.
void copyFloats(const float* source, std::int64_t count, const MLMultiArrayPtr& destination, std::int64_t offset) {
    if (count > 0)
        std::memcpy(static_cast<float*>(destination->dataPointer()) + offset, source,
                    static_cast<std::size_t>(count) * sizeof(float));
}

MLMultiArrayPtr deepCopy(const MLMultiArrayPtr& source) {
    auto copy = MLMultiArray::make(source->shape(), source->dataType());
    // A packed source has its elements in logical order without gaps, so one block copy is enough.
    // In the other branch the new array counts as packed: logical index i is its storage offset,
    // while the source offset comes from the strides.
    if (source->isPacked()) {
        const auto bytes = static_cast<std::size_t>(source->count()) * elementByteCount(source->dataType());
        if (bytes > 0) std::memcpy(copy->dataPointer(), source->dataPointer(), bytes);
    } else {
        // A padded or reordered layout: copy element by element through the strides. Boxed
        // values hold every element of every type exactly, so nothing is rounded.
        for (std::int64_t i = 0; i < source->count(); ++i)
            copy->setValueAtStorageOffset(i, source->valueAtStorageOffset(source->storageOffset(i)));
    }
    return copy;
}

std::vector<MLMultiArrayPtr> deepCopies(const std::vector<MLMultiArrayPtr>& arrays) {
    std::vector<MLMultiArrayPtr> copies;
    copies.reserve(arrays.size());
    for (const auto& array : arrays) copies.push_back(deepCopy(array));
    return copies;
}

std::int64_t counterValue(const MLMultiArrayPtr& positions) {
    const auto value = static_cast<float>(positions->value(0));
    // 2^63 is exactly representable; anything at or above it, or below -2^63, has no int64.
    constexpr float limit = 9223372036854775808.0F;
    // The test has to come before the cast, since converting a float that int64 cannot hold is
    // undefined behaviour.
    if (!std::isfinite(value) || value >= limit || value < -limit)
        throw PocketTTSError::processingFailed("PocketTTS KV cache position is not a finite number");
    return static_cast<std::int64_t>(value);
}

}  // namespace

KVCacheState emptyKVCacheState(std::int64_t layers, bool splitKV) {
    KVCacheState state;
    // Creates the list even for zero layers, because its presence is what marks the split layout.
    if (splitKV) state.vCaches.emplace();
    for (std::int64_t i = 0; i < layers; ++i) {
        if (splitKV) {
            state.caches.push_back(MLMultiArray::make(splitShape(), MLMultiArrayDataType::float32));
            state.vCaches->push_back(MLMultiArray::make(splitShape(), MLMultiArrayDataType::float32));
        } else {
            state.caches.push_back(MLMultiArray::make(combinedShape(), MLMultiArrayDataType::float32));
        }
        state.positions.push_back(positionArray(0));
    }
    return state;
}

KVCacheState kvCacheStateFromSnapshot(const PocketTtsVoiceCacheSnapshot& snapshot, std::int64_t layers, bool splitKV) {
    // Must run before the pointer arithmetic below, which relies on every layer holding both
    // halves and on seqLen fitting in the model's 512 positions.
    detail::checkVoiceSnapshot(snapshot, layers, "model capacity");
    const std::int64_t seqLen = snapshot.cacheSeqLen;
    // The snapshot is packed to its own length: with 125 positions each half is 128,000 floats,
    // and the values start at float 128,000.
    const std::int64_t half = seqLen * floatsPerPosition;
    KVCacheState state;
    if (splitKV) state.vCaches.emplace();
    for (const auto& layer : snapshot.layers) {
        const float* keys = layer.cache.data();
        const float* values = keys + half;
        if (splitKV) {
            auto keyArray = MLMultiArray::make(splitShape(), MLMultiArrayDataType::float32);
            auto valueArray = MLMultiArray::make(splitShape(), MLMultiArrayDataType::float32);
            copyFloats(keys, half, keyArray, 0);
            copyFloats(values, half, valueArray, 0);
            state.caches.push_back(std::move(keyArray));
            state.vCaches->push_back(std::move(valueArray));
        } else {
            auto cache = MLMultiArray::make(combinedShape(), MLMultiArrayDataType::float32);
            copyFloats(keys, half, cache, 0);
            // In the model's array the values start at float 524,288 whatever the snapshot's
            // length, so the halves are copied separately and the positions after seqLen stay
            // untouched in each.
            copyFloats(values, half, cache, capacity * floatsPerPosition);
            state.caches.push_back(std::move(cache));
        }
        // Offsets are taken over layer by layer without comparing them here; kvCachePosition is
        // what reports layers that disagree.
        state.positions.push_back(positionArray(layer.offset));
    }
    return state;
}

KVCacheState cloneKVCacheState(const KVCacheState& state) {
    KVCacheState clone;
    clone.caches = deepCopies(state.caches);
    // Stays absent for a combined state, so the clone keeps the layout of the original.
    if (state.vCaches) clone.vCaches = deepCopies(*state.vCaches);
    clone.positions = deepCopies(state.positions);
    return clone;
}

std::int64_t kvCachePosition(const KVCacheState& state) {
    if (state.positions.empty())
        throw PocketTTSError::processingFailed("PocketTTS KV cache state has no position counters");
    // The first layer is the reference for the others. Values are compared after truncation, so
    // counters of 12.2 and 12.7 both count as 12 and agree.
    const std::int64_t position = counterValue(state.positions.front());
    for (std::size_t i = 1; i < state.positions.size(); ++i) {
        if (counterValue(state.positions[i]) != position)
            throw PocketTTSError::processingFailed("PocketTTS KV cache layer positions are inconsistent");
    }
    return position;
}

void validateKVCacheCapacity(std::int64_t currentPosition, std::int64_t additionalPositions) {
    // 512 - currentPosition overflows only for a hugely negative position, where any request fits.
    std::int64_t remaining = 0;
    // The tests run left to right. At position 500, 12 more fit and 13 do not; position 512 still
    // passes with 0 more, while 513 fails even with 0. An overflowing subtraction counts as
    // fitting, and remaining is not read then.
    const bool fits = currentPosition <= capacity && additionalPositions >= 0 &&
                      (__builtin_sub_overflow(capacity, currentPosition, &remaining) || remaining >= additionalPositions);
    if (fits) return;
    std::string message = "PocketTTS KV cache capacity exceeded: position ";
    message += std::to_string(currentPosition);
    message += ", requested ";
    message += platform::foundation::countText(additionalPositions, "additional position", "additional positions");
    message += ", capacity ";
    message += std::to_string(capacity);
    throw PocketTTSError::processingFailed(message);
}

}  // namespace aurivox::PocketTtsSynthesizer
