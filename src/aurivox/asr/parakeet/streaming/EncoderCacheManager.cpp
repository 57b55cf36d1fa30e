/*
 * Makes and collects the three cache tensors a streaming encoder carries between chunks. A stream
 * starts with zero-filled arrays from createInitialCaches; after a prediction,
 * extractCachesFromOutput picks the updated ones out by name for use as the next inputs. Nothing
 * is kept here, so the caller holds the caches.
 */
#include "aurivox/asr/parakeet/streaming/EncoderCacheManager.h"

#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"

namespace aurivox {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

MLMultiArrayPtr EncoderCacheManager::createZeroArray(const std::vector<std::int64_t>& shape,
                                                     MLMultiArrayDataType dataType) {
    // New arrays own zero-filled storage already.
    return MLMultiArray::make(shape, dataType);
}

EncoderCacheManager::Caches EncoderCacheManager::createInitialCaches(const CacheConfig& config) {
    Caches caches;
    caches.channel = createZeroArray(config.channelShape, MLMultiArrayDataType::float32);
    caches.time = createZeroArray(config.timeShape, MLMultiArrayDataType::float32);
    caches.len = createZeroArray(config.lenShape, MLMultiArrayDataType::int32);
    return caches;
}

EncoderCacheManager::Caches EncoderCacheManager::extractCachesFromOutput(
    const platform::coreml::MLFeatureProvider& output, const std::string& channelKey, const std::string& timeKey,
    const std::string& lenKey) noexcept {
    // Filled by position, in the order channel, time, len of the struct. All three have the same
    // type, so a swapped pair would still compile.
    return {detail::outputArray(output, channelKey), detail::outputArray(output, timeKey),
            detail::outputArray(output, lenKey)};
}

}  // namespace aurivox
