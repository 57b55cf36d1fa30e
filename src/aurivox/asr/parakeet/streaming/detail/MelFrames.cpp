/*
 * Builds a streaming encoder's mel input and the cache that the next chunk's input starts with.
 * Both functions check the layout, allocate a packed float array and let one copy routine move a
 * range of frames band by band. The frame counts are clamped beforehand, because the copy itself
 * checks no bounds. The caller carries the cache from one chunk to the next; nothing is kept here.
 */
#include "aurivox/asr/parakeet/streaming/detail/MelFrames.h"

#include <algorithm>
#include <string>

#include "aurivox/asr/parakeet/detail/ShapeText.h"
#include "aurivox/shared/ASRError.h"

namespace aurivox::detail {

namespace {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

// The frame count is left unchecked because both callers limit their copies to the frames present.
// The band count must match exactly, since the copy takes its number of rows from the destination.
void requireBands(const MLMultiArray& mel, std::int64_t bands, const char* what) {
    const auto& shape = mel.shape();
    if (shape.size() != 3 || shape[0] < 1 || shape[1] != bands)
        throw ASRError::processingFailed(std::string(what) + " has shape " + shapeListText(shape) + ", expected [1, " +
                                         std::to_string(bands) + ", T]");
}

// Frames [from, from + count) of a [1, bands, _] source to [to, to + count) of a packed
// [1, bands, width] destination.
void copyFrames(const MLMultiArray& source, std::int64_t from, MLMultiArray& destination, std::int64_t to,
                std::int64_t count) {
    const std::int64_t bands = destination.shape()[1];
    const std::int64_t width = destination.shape()[2];
    // The source may have gaps between rows or frames, so its own strides locate each element; the
    // destination is packed, so a row starts at band * width.
    const std::int64_t bandStride = source.strides()[1];
    const std::int64_t frameStride = source.strides()[2];
    auto* out = static_cast<float*>(destination.dataPointer());
    const bool floats = source.dataType() == MLMultiArrayDataType::float32;
    // Dereferenced only when the source holds 32-bit floats; other element types go through
    // valueAtStorageOffset and are converted.
    const auto* in = static_cast<const float*>(source.dataPointer());
    for (std::int64_t band = 0; band < bands; ++band) {
        float* row = out + band * width + to;
        const std::int64_t base = band * bandStride + from * frameStride;
        for (std::int64_t j = 0; j < count; ++j)
            row[j] = floats ? in[base + j * frameStride]
                            : static_cast<float>(source.valueAtStorageOffset(base + j * frameStride));
    }
}

}  // namespace

MLMultiArrayPtr prependMelCache(const MLMultiArray* cache, const MLMultiArray& chunk, std::int64_t totalFrames,
                                std::int64_t bands, std::int64_t cacheFrames) {
    requireBands(chunk, bands, "Mel features");
    auto window = MLMultiArray::make({1, bands, totalFrames}, MLMultiArrayDataType::float32);
    // The chunk's slot starts inside the window, whatever the configuration says.
    const std::int64_t slot = std::clamp<std::int64_t>(cacheFrames, 0, totalFrames);
    // Columns nobody writes stay 0 (not the log floor): after a reset the first chunk sees
    // zero frames where the cache will be.
    if (cache) {
        requireBands(*cache, bands, "Mel cache");
        copyFrames(*cache, 0, *window, 0, std::min(cache->shape()[2], slot));
    }
    // With 10 window frames, a 3-frame cache slot and an 8-frame chunk, 7 chunk frames land in
    // columns 3 to 9 and the chunk's last frame is left out. A slot as wide as the window leaves
    // room for none.
    const std::int64_t own = std::min(totalFrames - slot, chunk.shape()[2]);
    copyFrames(chunk, 0, *window, slot, own);
    return window;
}

MLMultiArrayPtr extractMelCache(const MLMultiArray& chunk, std::int64_t bands, std::int64_t cacheFrames) {
    requireBands(chunk, bands, "Mel features");
    const std::int64_t frames = chunk.shape()[2];
    // A chunk shorter than the cache gives a shorter cache: 2 frames for a cache of 3. The next
    // window then holds them in columns 0 and 1, and column 2 stays 0.
    const std::int64_t kept = std::clamp<std::int64_t>(cacheFrames, 0, frames);
    auto cache = MLMultiArray::make({1, bands, kept}, MLMultiArrayDataType::float32);
    copyFrames(chunk, frames - kept, *cache, 0, kept);
    return cache;
}

}  // namespace aurivox::detail
