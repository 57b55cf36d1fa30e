#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// Failures of the Nemotron 3 diarizer. what() (and errorDescription()) is the text shown to
// the user: a fixed prefix per case followed by the case's message.
class Nemotron3Error : public std::runtime_error {
public:
    enum class Case {
        modelLoadFailed,  // "Failed to load Nemotron 3 diarization model: <message>"
        inferenceFailed,  // "Nemotron 3 diarization inference failed: <message>"
        invalidState,     // "Invalid Nemotron 3 diarization state: <message>"
    };

    static Nemotron3Error modelLoadFailed(std::string message);
    static Nemotron3Error inferenceFailed(std::string message);
    static Nemotron3Error invalidState(std::string message);

    Case errorCase() const { return case_; }
    const std::string& message() const { return message_; }
    std::string errorDescription() const { return what(); }

private:
    Nemotron3Error(Case errorCase, std::string message);

    Case case_;
    std::string message_;
};

}  // namespace aurivox
