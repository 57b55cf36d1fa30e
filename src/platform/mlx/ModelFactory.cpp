/*
 * Ignores the configuration and throws MLXError, so callers never receive a container, not even
 * null.
 */
#include "platform/mlx/ModelFactory.h"

#include "platform/mlx/MLXError.h"

namespace platform::mlx {

std::shared_ptr<const ModelContainer> ModelFactory::loadContainer(const ModelConfiguration&) {
    throw MLXError("the MLX runtime has no Linux backend, so the built-in model cannot run here");
}

}  // namespace platform::mlx
