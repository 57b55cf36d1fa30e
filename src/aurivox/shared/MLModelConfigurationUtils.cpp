#include "aurivox/shared/MLModelConfigurationUtils.h"

#include "platform/foundation/Folders.h"

namespace aurivox {

platform::coreml::MLModelConfiguration MLModelConfigurationUtils::defaultConfiguration(
    platform::coreml::MLComputeUnits computeUnits) {
    platform::coreml::MLModelConfiguration configuration;
    configuration.allowLowPrecisionAccumulationOnGPU = true;
    configuration.computeUnits = computeUnits;
    return configuration;
}

std::filesystem::path MLModelConfigurationUtils::defaultModelsDirectory(std::optional<Repo> repo) {
    std::filesystem::path folder = platform::foundation::Folders::applicationSupport() / "Aurivox" / "Models";
    if (repo) folder /= repo->folderName();
    return folder;
}

}  // namespace aurivox
