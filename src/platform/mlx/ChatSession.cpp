/*
 * Keeps the shared model, instructions and parameters it is given, so a session can be created and
 * read back; respond ignores its prompt and stop token and throws.
 */
#include "platform/mlx/ChatSession.h"

#include "platform/mlx/MLXError.h"

namespace platform::mlx {

ChatSession::ChatSession(std::shared_ptr<const ModelContainer> model, std::string instructions,
                         GenerateParameters parameters)
    : model_(std::move(model)), instructions_(std::move(instructions)), parameters_(parameters) {}

std::string ChatSession::respond(const std::string&, std::stop_token) const {
    throw MLXError("the MLX runtime has no Linux backend, so the built-in model cannot generate here");
}

}  // namespace platform::mlx
