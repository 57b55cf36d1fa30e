#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// Failures of the offline speaker diarizer. what() (and errorDescription()) is the text shown
// to the user: a fixed prefix per case followed by the case's message.
class OfflineDiarizationError : public std::runtime_error {
public:
    enum class Case {
        modelNotLoaded,        // "Model not loaded: <message>"
        invalidConfiguration,  // "Invalid configuration: <message>"
        invalidBatchSize,      // "Invalid batch size: <message>"
        processingFailed,      // "Processing failed: <message>"
        exportFailed,          // "Failed to export data: <message>"
        noSpeechDetected,      // "No speech detected in audio"
    };

    static OfflineDiarizationError modelNotLoaded(std::string message);
    static OfflineDiarizationError invalidConfiguration(std::string message);
    static OfflineDiarizationError invalidBatchSize(std::string message);
    static OfflineDiarizationError processingFailed(std::string message);
    static OfflineDiarizationError exportFailed(std::string message);
    static OfflineDiarizationError noSpeechDetected();

    Case errorCase() const { return case_; }
    // The case's message; empty for noSpeechDetected.
    const std::string& message() const { return message_; }
    std::string errorDescription() const { return what(); }

private:
    OfflineDiarizationError(Case errorCase, std::string message);

    Case case_;
    std::string message_;
};

}  // namespace aurivox
