#include "platform/coreml/MLArrayBatchProvider.h"

#include <string>

#include "platform/coreml/MLModelError.h"

namespace platform::coreml {

std::shared_ptr<const MLFeatureProvider> MLArrayBatchProvider::features(std::int64_t index) const {
    if (index < 0 || index >= count())
        throw MLModelError(MLModelError::Code::generic, "Batch index " + std::to_string(index) + " is outside 0..<" +
                                                            std::to_string(count()));
    return array_[static_cast<std::size_t>(index)];
}

}  // namespace platform::coreml
