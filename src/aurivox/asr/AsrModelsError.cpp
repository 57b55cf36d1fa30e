/*
 * Builds the loader errors: each factory composes the full user text, then hands it to the private
 * constructor along with the case and the raw parts, so callers can read either the sentence or
 * its pieces.
 */
#include "aurivox/asr/AsrModelsError.h"

namespace aurivox {

AsrModelsError::AsrModelsError(Case errorCase, std::string message, std::filesystem::path location,
                               const std::string& text)
    : std::runtime_error(text), case_(errorCase), message_(std::move(message)), location_(std::move(location)) {}

AsrModelsError AsrModelsError::modelNotFound(std::string name, std::filesystem::path location) {
    // Composed before the return statement, because name and location are moved from there. The
    // base class keeps its own copy, so this local may end with the function.
    const std::string text = "ASR model '" + name + "' not found at: " + location.string();
    return AsrModelsError(Case::modelNotFound, std::move(name), std::move(location), text);
}

AsrModelsError AsrModelsError::downloadFailed(std::string message) {
    const std::string text = "Failed to download ASR models: " + message;
    return AsrModelsError(Case::downloadFailed, std::move(message), {}, text);
}

AsrModelsError AsrModelsError::loadingFailed(std::string message) {
    const std::string text = "Failed to load ASR models: " + message;
    return AsrModelsError(Case::loadingFailed, std::move(message), {}, text);
}

AsrModelsError AsrModelsError::modelCompilationFailed(std::string message) {
    const std::string text =
        "Failed to compile ASR models: " + message + ". Try deleting the models and re-downloading.";
    return AsrModelsError(Case::modelCompilationFailed, std::move(message), {}, text);
}

}  // namespace aurivox
