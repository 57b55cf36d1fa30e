#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// Failures of AudioSourceFactory. what() (and errorDescription()) is "Processing failed: "
// followed by the message.
class AudioSourceError : public std::runtime_error {
public:
    enum class Kind { processingFailed };

    static AudioSourceError processingFailed(const std::string& message) { return AudioSourceError(message); }

    Kind kind() const { return Kind::processingFailed; }
    const std::string& message() const { return message_; }
    std::string errorDescription() const { return what(); }

private:
    explicit AudioSourceError(const std::string& message)
        : std::runtime_error("Processing failed: " + message), message_(message) {}

    std::string message_;
};

}  // namespace aurivox
