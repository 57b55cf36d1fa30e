#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/coreml/MLMultiArray.h"

namespace platform::coreml {

class MLModel;

// The buffers of a stateful model, carried from one prediction to the next. A state is made by
// MLModel::makeState() with every buffer zero-filled, laid out as the bundle declares (padded
// strides included), and serves every model loaded from the same bundle, whichever of its
// functions, so that the functions of a multifunction bundle work on one state; a model of
// another bundle refuses it. Each prediction with it reads the buffers (or the window a state
// declares, its first values) as the network's state inputs and replaces them with the
// network's state outputs. Not for concurrent use.
class MLState {
public:
    // Runs the body with the buffer of the named state, to read or change it in place.
    // Throws MLModelError when the model declares no state of that name.
    void withMultiArray(const std::string& stateName, const std::function<void(MLMultiArray&)>& body);

private:
    friend class MLModel;
    MLState(std::string bundle, std::map<std::string, std::shared_ptr<MLMultiArray>> buffers)
        : bundle_(std::move(bundle)), buffers_(std::move(buffers)) {}

    // The canonical path of the bundle whose models the state serves.
    std::string bundle_;
    std::map<std::string, std::shared_ptr<MLMultiArray>> buffers_;
};

}  // namespace platform::coreml
