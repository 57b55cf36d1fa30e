#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// Failures of the chunked speaker diarizer. what() (and errorDescription()) is the text shown
// to the user. The speech runtime's aligned-array helpers raise the last two cases;
// modelCompilationFailed and invalidAudioData are described but nothing raises them.
class DiarizerError : public std::runtime_error {
public:
    enum class Case {
        processingFailed,           // "Processing failed: <message>"
        notInitialized,             // "Diarization system not initialized. Call initialize() first."
        modelDownloadFailed,        // "Failed to download required models."
        modelCompilationFailed,     // "Failed to compile CoreML models."
        embeddingExtractionFailed,  // "Failed to extract speaker embedding from audio."
        invalidAudioData,           // "Invalid audio data provided."
        memoryAllocationFailed,     // "Failed to allocate aligned memory."
        invalidArrayBounds,         // "Array bounds exceeded for zero-copy view."
    };

    // Any case but processingFailed, which carries its message.
    explicit DiarizerError(Case errorCase);

    static DiarizerError processingFailed(const std::string& message);
    static DiarizerError notInitialized() { return DiarizerError(Case::notInitialized); }
    static DiarizerError modelDownloadFailed() { return DiarizerError(Case::modelDownloadFailed); }
    static DiarizerError modelCompilationFailed() { return DiarizerError(Case::modelCompilationFailed); }
    static DiarizerError embeddingExtractionFailed() { return DiarizerError(Case::embeddingExtractionFailed); }
    static DiarizerError invalidAudioData() { return DiarizerError(Case::invalidAudioData); }
    static DiarizerError memoryAllocationFailed() { return DiarizerError(Case::memoryAllocationFailed); }
    static DiarizerError invalidArrayBounds() { return DiarizerError(Case::invalidArrayBounds); }

    Case errorCase() const { return case_; }
    // The message of processingFailed; empty for the other cases.
    const std::string& message() const { return message_; }
    std::string errorDescription() const { return what(); }

private:
    DiarizerError(Case errorCase, std::string message);

    Case case_;
    std::string message_;
};

}  // namespace aurivox
