/*
 * Turns the presence of model files on disk into a message. The check for missing bundles feeds
 * the status sentence, and that sentence goes in front of a load error when there is one. Nothing
 * is cached, so a bundle put in place later is seen at the next call.
 */
#include "engine/stages/DiarizerAvailability.h"

#include <system_error>

#include "aurivox/Repo.h"
#include "aurivox/modelnames/Diarizer.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"

namespace mirelo {

std::filesystem::path DiarizerAvailability::folder() {
    return aurivox::MLModelConfigurationUtils::defaultModelsDirectory(aurivox::Repo::diarizer);
}

std::vector<std::string> DiarizerAvailability::missingBundles(const std::filesystem::path& folder) {
    std::vector<std::string> missing;
    for (const std::string& name : aurivox::ModelNames::Diarizer::requiredModels()) {
        std::error_code error;
        // The error_code overload answers false for a path that is absent or cannot be read
        // instead of throwing, so such a bundle counts as missing.
        if (!std::filesystem::is_regular_file(folder / name / "model.onnx", error)) missing.push_back(name);
    }
    return missing;
}

std::optional<std::string> DiarizerAvailability::status(const std::filesystem::path& folder) {
    const std::vector<std::string> missing = missingBundles(folder);
    if (missing.empty()) return std::nullopt;
    std::string names;
    for (size_t i = 0; i < missing.size(); ++i) names += (i == 0 ? "" : " and ") + missing[i];
    return "Speaker separation is off: " + names + " missing from " + folder.string() +
           " (each needs model.onnx and metadata.json; the hub's Core ML bundles cannot run here)";
}

std::string DiarizerAvailability::explained(const std::string& error, const std::filesystem::path& folder) {
    const std::optional<std::string> missing = status(folder);
    return missing ? *missing + ": " + error : error;
}

}  // namespace mirelo
