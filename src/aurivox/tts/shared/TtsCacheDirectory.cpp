#include "aurivox/tts/shared/TtsCacheDirectory.h"

#include "platform/foundation/Folders.h"

namespace aurivox {

std::filesystem::path TtsCacheDirectory::root(const platform::foundation::Environment& env) {
    return platform::foundation::Folders::caches(env) / "aurivox";
}

std::filesystem::path TtsCacheDirectory::ensure(const platform::foundation::Environment& env) {
    const auto root = TtsCacheDirectory::root(env);
    // symlink_status: a dangling link is something at the path too, and is left alone.
    if (!std::filesystem::exists(std::filesystem::symlink_status(root))) {
        // create_directories answers false (no error) when a racing caller made it first.
        std::filesystem::create_directories(root);
    }
    return root;
}

std::filesystem::path TtsCacheDirectory::ensureModels(const platform::foundation::Environment& env) {
    const auto models = ensure(env) / "Models";
    std::filesystem::create_directories(models);
    return models;
}

}  // namespace aurivox
