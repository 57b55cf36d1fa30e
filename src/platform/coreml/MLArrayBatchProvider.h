#pragma once

#include <memory>
#include <vector>

#include "platform/coreml/MLBatchProvider.h"

namespace platform::coreml {

// A batch provider over a list of providers, kept in the given order.
class MLArrayBatchProvider : public MLBatchProvider {
public:
    explicit MLArrayBatchProvider(std::vector<std::shared_ptr<const MLFeatureProvider>> array)
        : array_(std::move(array)) {}

    std::int64_t count() const override { return static_cast<std::int64_t>(array_.size()); }
    std::shared_ptr<const MLFeatureProvider> features(std::int64_t index) const override;

    const std::vector<std::shared_ptr<const MLFeatureProvider>>& array() const { return array_; }

private:
    std::vector<std::shared_ptr<const MLFeatureProvider>> array_;
};

}  // namespace platform::coreml
