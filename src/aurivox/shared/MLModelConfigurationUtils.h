#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "aurivox/Repo.h"
#include "platform/foundation/Environment.h"
#include "platform/coreml/MLComputeUnits.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

// The model configuration every model loader of the speech package starts from.
class MLModelConfigurationUtils {
public:
    MLModelConfigurationUtils() = delete;

    // A fresh configuration with low-precision accumulation on the graphics processor allowed
    // and the given compute units; everything else as the platform's defaults.
    static platform::coreml::MLModelConfiguration defaultConfiguration(platform::coreml::MLComputeUnits computeUnits);

    // The units as log lines name them: "cpuOnly", "cpuAndGPU", "all", "cpuAndNeuralEngine", and
    // "unknown" for any other value.
    static std::string computeUnitsName(platform::coreml::MLComputeUnits computeUnits);

    // The models folder: the user's Application Support folder ($XDG_DATA_HOME, by default
    // ~/.local/share) + "Aurivox" + "Models"; with a repository, its Repo::folderName below
    // that. Read afresh on every call; creates nothing.
    static std::filesystem::path defaultModelsDirectory(std::optional<Repo> repo = std::nullopt);

    // The models folder of modelsDirectoryIfHomeKnown, or, when no home folder can be found
    // at all, the temporary folder ($TMPDIR or /tmp) + "Aurivox" + "Models". Creates nothing.
    static std::filesystem::path modelsDirectoryOrTemporary();

    // The same models folder, but none when no home folder can be found at all: no absolute
    // XDG_DATA_HOME, no HOME and no user-database entry (where defaultModelsDirectory would
    // fall back to "/"). `userDatabaseHome` absent: the user database is asked.
    static std::optional<std::filesystem::path> modelsDirectoryIfHomeKnown(
        const platform::foundation::Environment& env = platform::foundation::Environment::process(),
        std::optional<std::optional<std::filesystem::path>> userDatabaseHome = std::nullopt);
};

}  // namespace aurivox
