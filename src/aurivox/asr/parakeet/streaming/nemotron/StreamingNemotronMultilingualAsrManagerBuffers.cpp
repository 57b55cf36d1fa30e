/*
 * Copies single time steps and cached mel frames between the arrays that feed the models. The mel
 * helpers hand the manager's cache and configured sizes to shared routines. The step helpers come
 * in pairs: a fill variant writes into an array the caller already holds, an extract variant
 * returns one of its own. Encoder output keeps its frames along the last dimension and projected
 * output along the middle one, so each has its own copy routine.
 */
#include "aurivox/asr/parakeet/streaming/detail/MelFrames.h"
#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"

namespace aurivox {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

// The cache goes over as a plain pointer, which is null as long as melCache_ is unset.
MLMultiArrayPtr StreamingNemotronMultilingualAsrManager::prependMelCache(const MLMultiArray& chunkMel) const {
    return prependMelCachePure(melCache_.get(), chunkMel, config_.totalMelFrames, config_.melFeatures,
                               config_.preEncodeCache);
}

MLMultiArrayPtr StreamingNemotronMultilingualAsrManager::extractMelCache(const MLMultiArray& chunkMel) const {
    return extractMelCachePure(chunkMel, config_.melFeatures, config_.preEncodeCache);
}

// Reads no member: the cache and all sizes come in as arguments, so the result does not depend on
// a manager's state.
MLMultiArrayPtr StreamingNemotronMultilingualAsrManager::prependMelCachePure(const MLMultiArray* melCache,
                                                                             const MLMultiArray& chunkMel,
                                                                             std::int64_t totalMelFrames,
                                                                             std::int64_t melFeatures,
                                                                             std::int64_t preEncodeCache) {
    return detail::prependMelCache(melCache, chunkMel, totalMelFrames, melFeatures, preEncodeCache);
}

MLMultiArrayPtr StreamingNemotronMultilingualAsrManager::extractMelCachePure(const MLMultiArray& chunkMel,
                                                                             std::int64_t melFeatures,
                                                                             std::int64_t preEncodeCache) {
    return detail::extractMelCache(chunkMel, melFeatures, preEncodeCache);
}

// The time index counts along the last dimension of the encoder output, and the values of one
// frame are spread along the middle one.
void StreamingNemotronMultilingualAsrManager::fillEncoderStep(MLMultiArray& into, const MLMultiArray& from,
                                                              std::int64_t timeIndex) const {
    detail::fillFrameColumn(into, from, timeIndex);
}

MLMultiArrayPtr StreamingNemotronMultilingualAsrManager::extractEncoderStep(const MLMultiArray& from,
                                                                            std::int64_t timeIndex) const {
    return detail::frameColumn(from, timeIndex);
}

// Reads the first batch entry only. The target must be float32 with room for one full frame laid
// out without gaps, and the time index must be below the size of the middle dimension; neither is
// checked here.
void StreamingNemotronMultilingualAsrManager::fillEncoderProjStep(MLMultiArray& into, const MLMultiArray& from,
                                                                  std::int64_t timeIndex) const {
    // Frame-major: the frame's P values lie along the last dimension.
    const std::int64_t width = from.shape()[2];
    const std::int64_t valueStride = from.strides()[2];
    // Offsets count elements, not bytes. With shape {1, 4, 640} and strides {2560, 640, 1}, time
    // index 2 gives base 1280, and value i is read at 1280 + i.
    const std::int64_t base = from.strides()[1] * timeIndex;
    auto* out = static_cast<float*>(into.dataPointer());
    if (from.dataType() == MLMultiArrayDataType::float32) {
        const auto* in = static_cast<const float*>(from.dataPointer()) + base;
        for (std::int64_t i = 0; i < width; ++i) out[i] = in[i * valueStride];
    } else {
        // Other element types are read one by one through the array and converted, at the same
        // element offsets as in the float path.
        for (std::int64_t i = 0; i < width; ++i)
            out[i] = static_cast<float>(from.valueAtStorageOffset(base + i * valueStride));
    }
}

MLMultiArrayPtr StreamingNemotronMultilingualAsrManager::extractEncoderProjStep(const MLMultiArray& from,
                                                                                std::int64_t timeIndex) const {
    // Float32 whatever the source type, because the fill writes through a float pointer.
    auto step = MLMultiArray::make({1, 1, from.shape()[2]}, MLMultiArrayDataType::float32);
    fillEncoderProjStep(*step, from, timeIndex);
    return step;
}

// One token is fed per decoder step, so the frame wanted is the first one.
MLMultiArrayPtr StreamingNemotronMultilingualAsrManager::sliceDecoderOutput(const MLMultiArray& output) const {
    return detail::frameColumn(output, 0);
}

}  // namespace aurivox
