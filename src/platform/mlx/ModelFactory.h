#pragma once

#include <memory>

#include "platform/mlx/ModelConfiguration.h"
#include "platform/mlx/ModelContainer.h"

namespace platform::mlx {

// Loads a model from the model hub through the runtime's default hub client, downloading what
// is missing. On Linux the runtime has no backend: every load throws MLXError at once,
// before anything is downloaded.
class ModelFactory {
public:
    static std::shared_ptr<const ModelContainer> loadContainer(const ModelConfiguration& configuration);
};

}  // namespace platform::mlx
