#pragma once

#include <memory>
#include <stop_token>
#include <string>

#include "platform/mlx/GenerateParameters.h"
#include "platform/mlx/ModelContainer.h"

namespace platform::mlx {

// One conversation on a loaded model, with fixed instructions and sampling parameters.
class ChatSession {
public:
    ChatSession(std::shared_ptr<const ModelContainer> model, std::string instructions, GenerateParameters parameters);

    const std::string& instructions() const { return instructions_; }
    const GenerateParameters& parameters() const { return parameters_; }

    // The reply to a text prompt (no image, no video). Throws MLXError; on Linux always.
    std::string respond(const std::string& prompt, std::stop_token stop = {}) const;

private:
    std::shared_ptr<const ModelContainer> model_;
    std::string instructions_;
    GenerateParameters parameters_;
};

}  // namespace platform::mlx
