/*
 * Supplies the settings and folders that model loading starts from. Folder lookups go through
 * modelsDirectoryIfHomeKnown when the caller must know whether a home exists;
 * modelsDirectoryOrTemporary builds on it, while defaultModelsDirectory asks the platform
 * directly. Nothing is cached between calls.
 */
#include "aurivox/shared/MLModelConfigurationUtils.h"

#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/UserDatabase.h"

namespace aurivox {

platform::coreml::MLModelConfiguration MLModelConfigurationUtils::defaultConfiguration(
    platform::coreml::MLComputeUnits computeUnits) {
    platform::coreml::MLModelConfiguration configuration;
    configuration.allowLowPrecisionAccumulationOnGPU = true;
    configuration.computeUnits = computeUnits;
    return configuration;
}

std::string MLModelConfigurationUtils::computeUnitsName(platform::coreml::MLComputeUnits computeUnits) {
    using platform::coreml::MLComputeUnits;
    // There is no default label; a value outside the enumerators drops through to "unknown".
    switch (computeUnits) {
        case MLComputeUnits::cpuOnly:
        case MLComputeUnits::cpuAndGPU:
        case MLComputeUnits::all:
        case MLComputeUnits::cpuAndNeuralEngine: return platform::coreml::toString(computeUnits);
    }
    return "unknown";
}

std::filesystem::path MLModelConfigurationUtils::defaultModelsDirectory(std::optional<Repo> repo) {
    std::filesystem::path folder = platform::foundation::Folders::applicationSupport() / "Aurivox" / "Models";
    if (repo) folder /= repo->folderName();
    return folder;
}

std::filesystem::path MLModelConfigurationUtils::modelsDirectoryOrTemporary() {
    if (auto known = modelsDirectoryIfHomeKnown()) return *known;
    return platform::foundation::Folders::temporary() / "Aurivox" / "Models";
}

std::optional<std::filesystem::path> MLModelConfigurationUtils::modelsDirectoryIfHomeKnown(
    const platform::foundation::Environment& env,
    std::optional<std::optional<std::filesystem::path>> userDatabaseHome) {
    using platform::foundation::Folders;
    const std::filesystem::path models = std::filesystem::path("Aurivox") / "Models";
    const auto data = env.nonEmpty("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME does not count as a known location, so HOME or the user database
    // must then supply one.
    if ((data && data->front() == '/') || env.nonEmpty("HOME")) return Folders::applicationSupport(env) / models;
    // The outer optional says whether the caller gave an answer, the inner one whether a home
    // exists: an engaged outer with an empty inner means "no home", and the database is not asked.
    const auto home = userDatabaseHome ? *userDatabaseHome : platform::foundation::UserDatabase::home();
    if (!home) return std::nullopt;
    // HOME is set in a copy, so the process environment stays untouched while applicationSupport
    // applies its usual rules.
    platform::foundation::FixedEnvironment withHome(env.all());
    withHome.set("HOME", home->string());
    return Folders::applicationSupport(withHome) / models;
}

}  // namespace aurivox
