#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/coreml/MLMultiArray.h"

namespace platform::coreml {

class MLModel;

// The buffers of a stateful model, carried from one prediction to the next. A state is made by
// MLModel::makeState() with every buffer zero-filled and is used only with the model that made
// it; each prediction with it reads the buffers as the network's state inputs and replaces them
// with the network's state outputs. Not for concurrent use.
class MLState {
public:
    // Runs the body with the buffer of the named state, to read or change it in place.
    // Throws MLModelError when the model declares no state of that name.
    void withMultiArray(const std::string& stateName, const std::function<void(MLMultiArray&)>& body);

private:
    friend class MLModel;
    MLState(const void* owner, std::map<std::string, std::shared_ptr<MLMultiArray>> buffers)
        : owner_(owner), buffers_(std::move(buffers)) {}

    const void* owner_;
    std::map<std::string, std::shared_ptr<MLMultiArray>> buffers_;
};

}  // namespace platform::coreml
