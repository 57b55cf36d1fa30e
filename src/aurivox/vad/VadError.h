#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// Failures of the Silero detector. what() (and errorDescription()) is the user-facing text.
class VadError : public std::runtime_error {
public:
    enum class Case {
        modelProcessingFailed,  // "Model processing failed: <message>"
        notInitialized,         // "VAD system not initialized"
        modelLoadingFailed,     // "Failed to load VAD model"
    };

    static VadError modelProcessingFailed(const std::string& message);
    static VadError notInitialized();
    static VadError modelLoadingFailed();

    Case errorCase() const { return case_; }
    // The string of modelProcessingFailed; empty for the other cases.
    const std::string& message() const { return message_; }
    std::string errorDescription() const { return what(); }

private:
    VadError(Case errorCase, std::string message);

    Case case_;
    std::string message_;
};

}  // namespace aurivox
