#pragma once

#include <memory>

#include "platform/coreml/MLFeatureType.h"
#include "platform/coreml/MLMultiArray.h"

namespace platform::coreml {

// One named value handed to or returned by a model. A multi-array value shares the array (no
// element is copied); copies of the value share it too.
class MLFeatureValue {
public:
    // MLFeatureValue(multiArray:). A null array gives an invalid value.
    explicit MLFeatureValue(std::shared_ptr<MLMultiArray> multiArray) : multiArray_(std::move(multiArray)) {}

    MLFeatureType type() const { return multiArray_ ? MLFeatureType::multiArray : MLFeatureType::invalid; }

    // The array, or null when the value is not a multi-array.
    const std::shared_ptr<MLMultiArray>& multiArrayValue() const { return multiArray_; }

private:
    std::shared_ptr<MLMultiArray> multiArray_;
};

}  // namespace platform::coreml
