/*
 * Builds the user-facing text for each diarizer failure and stores it as what(), next to the case
 * and its message.
 */
#include "aurivox/diarizer/DiarizerError.h"

#include <utility>

namespace aurivox {

namespace {

// Only processingFailed uses the message; the other texts are fixed.
std::string describe(DiarizerError::Case errorCase, const std::string& message) {
    switch (errorCase) {
        case DiarizerError::Case::processingFailed: return "Processing failed: " + message;
        case DiarizerError::Case::notInitialized: return "Diarization system not initialized. Call initialize() first.";
        case DiarizerError::Case::modelDownloadFailed: return "Failed to download required models.";
        case DiarizerError::Case::modelCompilationFailed: return "Failed to compile CoreML models.";
        case DiarizerError::Case::embeddingExtractionFailed: return "Failed to extract speaker embedding from audio.";
        case DiarizerError::Case::invalidAudioData: return "Invalid audio data provided.";
        case DiarizerError::Case::memoryAllocationFailed: return "Failed to allocate aligned memory.";
        case DiarizerError::Case::invalidArrayBounds: return "Array bounds exceeded for zero-copy view.";
    }
    // Reached only by a value outside the enumeration, since each named case returns above.
    return "";
}

}  // namespace

// Delegates with an empty message, so message() is empty for these cases.
DiarizerError::DiarizerError(Case errorCase) : DiarizerError(errorCase, std::string()) {}

// The base class is initialized first, so describe() reads the message before it is moved into
// message_.
DiarizerError::DiarizerError(Case errorCase, std::string message)
    : std::runtime_error(describe(errorCase, message)), case_(errorCase), message_(std::move(message)) {}

DiarizerError DiarizerError::processingFailed(const std::string& message) {
    return DiarizerError(Case::processingFailed, message);
}

}  // namespace aurivox
