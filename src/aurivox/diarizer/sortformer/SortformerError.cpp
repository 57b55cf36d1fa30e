/*
 * Builds the what() text of a SortformerError once, at construction, by putting a prefix chosen by
 * the case before the caller's message, while the bare message is stored beside it.
 */
#include "aurivox/diarizer/sortformer/SortformerError.h"

#include <utility>

namespace aurivox {
namespace {

std::string describe(SortformerError::Case errorCase, const std::string& message) {
    using Case = SortformerError::Case;
    switch (errorCase) {
        case Case::modelLoadFailed: return "Failed to load Sortformer model: " + message;
        case Case::preprocessorFailed: return "Preprocessor failed: " + message;
        case Case::inferenceFailed: return "Inference failed: " + message;
        case Case::invalidState: return "Invalid state: " + message;
        case Case::configurationError: return "Configuration error: " + message;
        case Case::insufficientChunkLength: return "Insufficient chunk length: " + message;
        case Case::insufficientPredsLength: return "Insufficient preds length: " + message;
        case Case::notInitialized: return "Sortformer diarizer not initialized. Call initialize() first.";
        case Case::invalidAudioData: return "Invalid audio data provided.";
    }
    // Reached only when errorCase holds a value outside the enumerators, since each case above
    // returns.
    return message;
}

}  // namespace

// The base class is initialised before the members, so describe() reads message before it is moved
// from.
SortformerError::SortformerError(Case errorCase, std::string message)
    : std::runtime_error(describe(errorCase, message)), case_(errorCase), message_(std::move(message)) {}

}  // namespace aurivox
