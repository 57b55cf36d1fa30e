/*
 * Lends the named buffer to the callback by reference, so changes stay in the state; an unknown
 * name throws before the callback runs.
 */
#include "platform/coreml/MLState.h"

#include "platform/coreml/MLModelError.h"

namespace platform::coreml {

void MLState::withMultiArray(const std::string& stateName, const std::function<void(MLMultiArray&)>& body) {
    auto it = buffers_.find(stateName);
    if (it == buffers_.end())
        throw MLModelError(MLModelError::Code::featureType, "The model has no state named \"" + stateName + "\"");
    body(*it->second);
}

}  // namespace platform::coreml
