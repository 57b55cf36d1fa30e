#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The cache tensors of a cache-aware streaming encoder, which carries its attention and
// convolution context from chunk to chunk by taking them as inputs and returning them updated:
// zero-filled ones for the start of a stream, and the updated ones picked out of a prediction.
// Stateless.
class EncoderCacheManager {
public:
    struct CacheConfig {
        std::vector<std::int64_t> channelShape;  // the channel (attention) cache
        std::vector<std::int64_t> timeShape;     // the time (convolution) cache
        std::vector<std::int64_t> lenShape;      // the cache-length tensor
    };
    // Three arrays in the order channel, time, length; a null one is absent.
    struct Caches {
        platform::coreml::MLMultiArrayPtr channel;
        platform::coreml::MLMultiArrayPtr time;
        platform::coreml::MLMultiArrayPtr len;
    };

    EncoderCacheManager() = delete;

    // A new array of the shape and type with every element 0. Throws the platform's error
    // when no such array can be made (a malformed shape, memory).
    static platform::coreml::MLMultiArrayPtr createZeroArray(const std::vector<std::int64_t>& shape,
                                                             platform::coreml::MLMultiArrayDataType dataType);
    // Zero-filled channel and time caches (32-bit float) and length (32-bit integer); when one
    // cannot be made the error passes on and none is returned.
    static Caches createInitialCaches(const CacheConfig& config);
    // Each named output's array, or null when the output is missing or not a multi-array.
    static Caches extractCachesFromOutput(const platform::coreml::MLFeatureProvider& output,
                                          const std::string& channelKey, const std::string& timeKey,
                                          const std::string& lenKey) noexcept;
};

}  // namespace aurivox
