/*
 * Moves Core ML array contents into flat float vectors and into the state buffers of a stateful
 * decode model. seedState wraps each prefill cache in a CacheValues, checks that both are large
 * enough, then has writeLayer copy one layer's slice at a time into the matching key and value
 * buffers. Packed float16 data is copied bit for bit; other layouts go through floatBuffer or the
 * strides. Nothing is kept between calls.
 */
#include "aurivox/tts/chatterbox/ChatterboxMLSupport.h"

#include <cstring>
#include <string>

#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "platform/coreml/Float16.h"

namespace aurivox::ChatterboxMLSupport {

namespace {

using platform::coreml::Float16;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

// Used for error text; strides of 64 and 2 print as "[64, 2]", and an empty list prints as "[]".
std::string listText(const std::vector<std::int64_t>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(values[i]);
    }
    text += "]";
    return text;
}

// A prefill cache as the seeding reads it: a packed float16 array is used in place (its halves go
// into the state as they are, with no conversion either way); any other is read flat as floats.
struct CacheValues {
    // In the float16 case this borrows the array's storage, so the array must outlive the view.
    // Otherwise floatBuffer makes an owned copy and may throw for a layout or type it does not
    // take.
    explicit CacheValues(const MLMultiArray& array) {
        if (array.dataType() == MLMultiArrayDataType::float16 && array.isPacked()) {
            halves = static_cast<const std::uint16_t*>(array.dataPointer());
            count = static_cast<std::size_t>(array.count());
        } else {
            floats = floatBuffer(array);
            count = floats.size();
        }
    }
    // Value i as float16 widened again, the value the state ends up holding.
    float value(std::size_t i) const {
        // The round trip through half precision is deliberate: a float 0.1 comes back as
        // 0.0999755859375, which is what a float16 buffer would hold.
        return halves ? Float16::toFloat(halves[i]) : Float16::toFloat(Float16::fromFloat(floats[i]));
    }

    // Null means the values are in floats; non-null means floats is empty. count is valid in both
    // cases.
    const std::uint16_t* halves = nullptr;
    std::vector<float> floats;
    std::size_t count = 0;
};

void writeLayer(MLMultiArray& buffer, const std::string& name, const CacheValues& cache, std::int64_t from,
                std::int64_t elements) {
    // A larger buffer is accepted, and its elements beyond the layer's share are left as they
    // were.
    if (buffer.count() < elements) {
        throw ChatterboxError::processingFailed("state " + name + " holds " + std::to_string(buffer.count()) +
                                                " values, expected " + std::to_string(elements));
    }
    if (buffer.dataPointer() == nullptr) return;  // a buffer without storage is skipped
    const auto count = static_cast<std::size_t>(elements);
    if (buffer.dataType() == MLMultiArrayDataType::float16 && buffer.isPacked()) {
        auto* destination = static_cast<std::uint16_t*>(buffer.dataPointer());
        // Both sides are contiguous halves here, so one block copy is enough and no value is
        // rounded again.
        if (cache.halves) {
            std::memcpy(destination, cache.halves + from, count * sizeof(std::uint16_t));
        } else {
            Float16::convert(cache.floats.data() + from, destination, count);
        }
        return;
    }
    // Another layout or element type: element by element through the strides, with the values
    // rounded to half precision so every layout holds the same.
    for (std::int64_t i = 0; i < elements; ++i) {
        buffer.setValueAtStorageOffset(buffer.storageOffset(i), cache.value(static_cast<std::size_t>(from + i)));
    }
}

}  // namespace

std::vector<float> floatBuffer(const MLMultiArray& array) {
    const auto& shape = array.shape();
    const auto& strides = array.strides();
    // Every row below is read as one contiguous run, which holds only when neighbouring elements
    // of the last dimension are adjacent. An empty stride list, as for an array without
    // dimensions, is refused too, so back() is never called on an empty vector.
    if (strides.empty() || strides.back() != 1) {
        throw ChatterboxError::processingFailed("innermost stride " + listText(strides) + " unsupported");
    }
    const MLMultiArrayDataType type = array.dataType();
    if (type != MLMultiArrayDataType::float16 && type != MLMultiArrayDataType::float32) {
        throw ChatterboxError::processingFailed("unexpected MLMultiArray dataType " +
                                                std::to_string(static_cast<int>(type)));
    }
    const std::int64_t count = array.count();
    std::vector<float> values(static_cast<std::size_t>(count));
    const std::int64_t inner = shape.back();
    // Leaves before the division by inner, which would otherwise divide by zero for an empty last
    // dimension.
    if (count == 0 || inner == 0) return values;
    const std::size_t outer = shape.size() - 1;
    const std::int64_t rows = count / inner;
    const auto* bytes = static_cast<const std::byte*>(array.dataPointer());
    for (std::int64_t row = 0; row < rows; ++row) {
        // The row's offset: its index written in the mixed radix of the outer extents.
        std::int64_t offset = 0;
        std::int64_t rest = row;
        // The last outer dimension varies fastest, so its digit is taken first. With shape [2, 3,
        // 4] and strides [16, 4, 1], row 4 gives 4 % 3 = 1 times 4, then 1 % 2 = 1 times 16:
        // offset 20, where a packed array would have 16. A one-dimensional array has a single row
        // at offset 0.
        for (std::size_t k = outer; k-- > 0;) {
            offset += (rest % shape[k]) * strides[k];
            rest /= shape[k];
        }
        float* destination = values.data() + row * inner;
        if (type == MLMultiArrayDataType::float16) {
            // Offsets count elements, not bytes, so the pointer is cast to the element type before
            // the offset is added.
            Float16::convert(reinterpret_cast<const std::uint16_t*>(bytes) + offset, destination,
                             static_cast<std::size_t>(inner));
        } else {
            std::memcpy(destination, reinterpret_cast<const float*>(bytes) + offset,
                        static_cast<std::size_t>(inner) * sizeof(float));
        }
    }
    return values;
}

void seedState(platform::coreml::MLState& state, const MLMultiArray& kvK, const MLMultiArray& kvV,
               std::int64_t layerCount, std::int64_t elements) {
    const CacheValues keys(kvK);
    const CacheValues values(kvV);
    const auto needed = static_cast<std::size_t>(layerCount * elements);
    // Both caches are checked before the first write, so a short cache leaves the state untouched.
    // Longer caches pass and their tail is ignored.
    if (keys.count < needed || values.count < needed) {
        throw ChatterboxError::processingFailed("prefill caches hold " + std::to_string(keys.count) + " and " +
                                                std::to_string(values.count) + " values, expected " +
                                                std::to_string(needed));
    }
    for (std::int64_t layer = 0; layer < layerCount; ++layer) {
        // With 4 elements a layer, layer 2 reads cache values 8 to 11 and writes them from the
        // start of its own buffers.
        const std::int64_t from = layer * elements;
        const std::string keyName = "kv_k_" + std::to_string(layer);
        const std::string valueName = "kv_v_" + std::to_string(layer);
        // A state buffer's size is checked when its turn comes, so a failure at a later layer
        // leaves the earlier ones already written.
        state.withMultiArray(keyName, [&](MLMultiArray& buffer) { writeLayer(buffer, keyName, keys, from, elements); });
        state.withMultiArray(valueName,
                             [&](MLMultiArray& buffer) { writeLayer(buffer, valueName, values, from, elements); });
    }
}

}  // namespace ChatterboxMLSupport
