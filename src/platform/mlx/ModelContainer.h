#pragma once

#include "platform/mlx/ModelConfiguration.h"

namespace platform::mlx {

// A loaded model (weights, tokenizer and configuration), immutable and shared by every chat
// session made on it.
class ModelContainer {
public:
    explicit ModelContainer(ModelConfiguration configuration) : configuration_(std::move(configuration)) {}

    const ModelConfiguration& configuration() const { return configuration_; }

private:
    ModelConfiguration configuration_;
};

}  // namespace platform::mlx
