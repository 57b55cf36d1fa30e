#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/providers/ChatModel.h"

namespace mirelo {

// The built-in model: a small instruction-tuned model run by the local language-model runtime,
// loaded once per process through MLXModelCache::shared(). Each call makes its own chat
// session on the shared model with the system text as instructions, temperature 0.1, top-p
// 1.0, no repetition penalty and `maxTokens` as the limit, and follows LocalModelReply's
// discipline. On Linux the runtime has no backend, so isAvailable() is false and chat()
// throws MLXUnavailable without touching the cache.
class MLXChatModel : public ChatModel {
public:
    static constexpr const char* defaultModelID = "mlx-community/Llama-3.2-3B-Instruct-4bit";

    explicit MLXChatModel(std::string modelID = defaultModelID) : modelID_(std::move(modelID)) {}

    const std::string& modelID() const { return modelID_; }

    // True when the runtime can run here and its GPU shader library is found; computed on
    // the first read, then kept for the process.
    static bool isAvailable();
    // "default.metallib" beside the executable, else inside the runtime's resource bundle in
    // the main bundle's folder or a loaded bundle's resource folder; none when not found.
    static std::optional<std::filesystem::path> metallibURL();
    static std::string unwrapCodeFence(std::string_view text);

    // Throws MLXUnavailable (not available), the load's error (replayed for the process once
    // a load failed), the runtime's generation errors and CancellationError when `stop`
    // fires while the shared load is still running.
    using ChatModel::chat;
    // Its "sorted_by" name.
    std::string stampName() const override { return modelID_; }
    std::string chat(const std::string& system, const std::string& user, bool jsonFormat, int maxTokens,
                     std::stop_token stop) const override;

private:
    std::string modelID_;
};

}  // namespace mirelo
