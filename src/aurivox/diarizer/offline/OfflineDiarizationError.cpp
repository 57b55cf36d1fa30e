/*
 * Builds the diarizer's exceptions. Each named factory passes its case and message to the private
 * constructor, which composes the what() text through describe and also keeps the raw message, so
 * callers can branch on the case or show the text.
 */
#include "aurivox/diarizer/offline/OfflineDiarizationError.h"

#include <utility>

namespace aurivox {
namespace {

// The text for noSpeechDetected ignores the message.
std::string describe(OfflineDiarizationError::Case errorCase, const std::string& message) {
    using Case = OfflineDiarizationError::Case;
    switch (errorCase) {
        case Case::modelNotLoaded: return "Model not loaded: " + message;
        case Case::invalidConfiguration: return "Invalid configuration: " + message;
        case Case::invalidBatchSize: return "Invalid batch size: " + message;
        case Case::processingFailed: return "Processing failed: " + message;
        case Case::exportFailed: return "Failed to export data: " + message;
        case Case::noSpeechDetected: return "No speech detected in audio";
    }
    // Reached only for a value outside the enumerators, since each listed case returns above.
    return message;
}

}  // namespace

// The base class is initialized first, so describe reads message before it is moved into message_.
OfflineDiarizationError::OfflineDiarizationError(Case errorCase, std::string message)
    : std::runtime_error(describe(errorCase, message)), case_(errorCase), message_(std::move(message)) {}

// For example, "offline-diarizer" gives the what() text "Model not loaded: offline-diarizer".
OfflineDiarizationError OfflineDiarizationError::modelNotLoaded(std::string message) {
    return {Case::modelNotLoaded, std::move(message)};
}
OfflineDiarizationError OfflineDiarizationError::invalidConfiguration(std::string message) {
    return {Case::invalidConfiguration, std::move(message)};
}
OfflineDiarizationError OfflineDiarizationError::invalidBatchSize(std::string message) {
    return {Case::invalidBatchSize, std::move(message)};
}
OfflineDiarizationError OfflineDiarizationError::processingFailed(std::string message) {
    return {Case::processingFailed, std::move(message)};
}
OfflineDiarizationError OfflineDiarizationError::exportFailed(std::string message) {
    return {Case::exportFailed, std::move(message)};
}
OfflineDiarizationError OfflineDiarizationError::noSpeechDetected() { return {Case::noSpeechDetected, {}}; }

}  // namespace aurivox
