#pragma once

#include <cstdint>
#include <memory>

#include "platform/coreml/MLFeatureProvider.h"

namespace platform::coreml {

// An ordered collection of feature providers, one per item of a batch prediction.
class MLBatchProvider {
public:
    virtual ~MLBatchProvider() = default;

    virtual std::int64_t count() const = 0;
    // The item at an index in 0 ..< count. Throws MLModelError for an index out of range.
    virtual std::shared_ptr<const MLFeatureProvider> features(std::int64_t index) const = 0;
};

}  // namespace platform::coreml
