/*
 * Builds the engine's errors: each factory composes the full message first, then stores the raw
 * values beside it, so callers can show the text or branch on the case and its payload.
 */
#include "aurivox/tts/plivet/PlivetError.h"

#include <utility>

namespace aurivox {

// Payloads start empty or zero; a factory fills in just those its case carries.
PlivetError::PlivetError(Case errorCase, const std::string& description)
    : std::runtime_error(description), case_(errorCase) {}

PlivetError PlivetError::downloadFailed(std::string text) {
    PlivetError error(Case::downloadFailed, "Plivet model download failed: " + text);
    // The move must follow the construction above, which still reads the string for the message.
    error.text_ = std::move(text);
    return error;
}

PlivetError PlivetError::modelFileNotFound(std::string name) {
    PlivetError error(Case::modelFileNotFound, "Plivet model file not found: " + name);
    error.text_ = std::move(name);
    return error;
}

PlivetError PlivetError::corruptedModel(std::string name, std::string underlying) {
    PlivetError error(Case::corruptedModel, "Plivet model " + name + " failed to load: " + underlying);
    // The model's name shares the slot other cases use for their text; the cause gets its own.
    error.text_ = std::move(name);
    error.underlying_ = std::move(underlying);
    return error;
}

PlivetError PlivetError::phonemizationFailed(std::string text) {
    PlivetError error(Case::phonemizationFailed, "Plivet phonemization failed: " + text);
    error.text_ = std::move(text);
    return error;
}

PlivetError PlivetError::inputProcessingFailed(std::string text) {
    PlivetError error(Case::inputProcessingFailed, "Plivet input processing failed: " + text);
    error.text_ = std::move(text);
    return error;
}

// For 2100 frames and a limit of 2048 the message reads "Predicted duration 2100 frames exceeds
// the largest bucket (2048); shorten the input chunk."
PlivetError PlivetError::durationOverflow(std::int64_t frames, std::int64_t maxFrames) {
    PlivetError error(Case::durationOverflow, "Predicted duration " + std::to_string(frames) +
                                                  " frames exceeds the largest bucket (" + std::to_string(maxFrames) +
                                                  "); shorten the input chunk.");
    error.frames_ = frames;
    error.maxFrames_ = maxFrames;
    return error;
}

PlivetError PlivetError::predictionFailed(std::string text) {
    PlivetError error(Case::predictionFailed, "Plivet CoreML prediction failed: " + text);
    error.text_ = std::move(text);
    return error;
}

PlivetError PlivetError::notInitialized() {
    return {Case::notInitialized, "Plivet backend is not initialized; call initialize() first."};
}

}  // namespace aurivox
