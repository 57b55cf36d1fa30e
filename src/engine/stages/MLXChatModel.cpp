/*
 * Answers one chat request with the local model: it checks that the runtime can work here, takes
 * the shared model from MLXModelCache, and runs a new session on it. LocalModelReply shapes the
 * prompt beforehand and the reply afterwards, and both steps get the same jsonFormat flag.
 */
#include "engine/stages/MLXChatModel.h"

#include <vector>

#include "core/providers/LocalModelReply.h"
#include "engine/stages/MLXModelCache.h"
#include "engine/stages/MLXUnavailable.h"
#include "engine/stages/detail/ShaderLibrarySearch.h"
#include "platform/foundation/Bundle.h"
#include "platform/mlx/ChatSession.h"
#include "platform/mlx/Runtime.h"

namespace mirelo {

using platform::foundation::Bundle;
using platform::mlx::Runtime;

std::optional<std::filesystem::path> MLXChatModel::metallibURL() {
    // The main bundle's folder goes in ahead of the loaded bundles' folders; without a main bundle
    // only the latter are handed to the search.
    std::vector<std::filesystem::path> roots;
    if (auto main = Bundle::mainBundlePath()) roots.push_back(*main);
    for (auto& folder : Runtime::loadedBundleResourceFolders()) roots.push_back(std::move(folder));
    return detail::findShaderLibrary(Bundle::mainBundlePath(), roots, Runtime::coreResourceBundleName,
                                     Runtime::shaderLibraryName);
}

bool MLXChatModel::isAvailable() {
    // A shader file alone does not make a backend: without one the model could never run.
    static const bool available = Runtime::hasBackend() && metallibURL().has_value();
    return available;
}

std::string MLXChatModel::unwrapCodeFence(std::string_view text) { return LocalModelReply::unwrapCodeFence(text); }

std::string MLXChatModel::chat(const std::string& system, const std::string& user, bool jsonFormat, int maxTokens,
                               std::stop_token stop) const {
    if (!isAvailable()) throw MLXUnavailable::noMetalLibrary();
    auto model = MLXModelCache::shared().container(modelID_, stop);

    platform::mlx::GenerateParameters parameters;
    parameters.maxTokens = maxTokens;
    parameters.temperature = 0.1f;
    parameters.topP = 1.0f;
    parameters.repetitionPenalty = std::nullopt;
    parameters.repetitionContextSize = 20;
    parameters.maxKVSize = std::nullopt;
    parameters.kvBits = std::nullopt;

    // The session is local to the call, so no earlier question or answer carries over into this
    // one.
    const platform::mlx::ChatSession session(std::move(model), system, parameters);
    // `stop` is moved only here, its last use, since the wait for the model above needed it too.
    const std::string reply = session.respond(LocalModelReply::prompt(user, jsonFormat), std::move(stop));
    return LocalModelReply::finished(reply, jsonFormat);
}

}  // namespace mirelo
