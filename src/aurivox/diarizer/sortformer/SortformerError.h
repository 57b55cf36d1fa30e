#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// Failures of the Sortformer diarizers. what() (and errorDescription()) is the text shown to
// the user: a fixed prefix directly followed by the message for the cases that carry one.
class SortformerError : public std::runtime_error {
public:
    enum class Case {
        modelLoadFailed,          // "Failed to load Sortformer model: <message>"
        preprocessorFailed,       // "Preprocessor failed: <message>"
        inferenceFailed,          // "Inference failed: <message>"
        invalidState,             // "Invalid state: <message>"
        configurationError,       // "Configuration error: <message>"
        insufficientChunkLength,  // "Insufficient chunk length: <message>"
        insufficientPredsLength,  // "Insufficient preds length: <message>"
        notInitialized,           // "Sortformer diarizer not initialized. Call initialize() first."
        invalidAudioData,         // "Invalid audio data provided."
    };

    static SortformerError modelLoadFailed(const std::string& m) { return {Case::modelLoadFailed, m}; }
    static SortformerError preprocessorFailed(const std::string& m) { return {Case::preprocessorFailed, m}; }
    static SortformerError inferenceFailed(const std::string& m) { return {Case::inferenceFailed, m}; }
    static SortformerError invalidState(const std::string& m) { return {Case::invalidState, m}; }
    static SortformerError configurationError(const std::string& m) { return {Case::configurationError, m}; }
    static SortformerError insufficientChunkLength(const std::string& m) { return {Case::insufficientChunkLength, m}; }
    static SortformerError insufficientPredsLength(const std::string& m) { return {Case::insufficientPredsLength, m}; }
    static SortformerError notInitialized() { return {Case::notInitialized, {}}; }
    static SortformerError invalidAudioData() { return {Case::invalidAudioData, {}}; }

    Case errorCase() const { return case_; }
    // The carried message; empty for the two fixed cases.
    const std::string& message() const { return message_; }
    std::string errorDescription() const { return what(); }

private:
    SortformerError(Case errorCase, std::string message);

    Case case_;
    std::string message_;
};

}  // namespace aurivox
