#pragma once

#include <optional>
#include <vector>

#include "platform/coreml/MLMultiArray.h"

namespace aurivox::PocketTtsSynthesizer {

// The flow-LM transformer's attention cache between model calls, one entry per layer. The
// arrays are shared: copying the record shares their contents (cloneKVCacheState copies them),
// and every model call replaces the arrays with the ones the model returned.
//
// Combined layout (vCaches absent): caches[i] is float32 [2, 1, 512, 16, 64], keys then values.
// Split layout (vCaches present): caches[i] holds the keys, vCaches[i] the values, each float32
// [1, 512, 16, 64]. positions[i] is float32 [1]: the positions filled, which is also where the
// next token goes.
struct KVCacheState {
    std::vector<platform::coreml::MLMultiArrayPtr> caches;
    std::optional<std::vector<platform::coreml::MLMultiArrayPtr>> vCaches;
    std::vector<platform::coreml::MLMultiArrayPtr> positions;
};

}  // namespace aurivox::PocketTtsSynthesizer
