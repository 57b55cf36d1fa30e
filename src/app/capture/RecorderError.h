#pragma once

#include <stdexcept>
#include <string>

namespace mirelo {

// Why the microphone recorder could not start or stop. what() is the description the
// controller shows.
class RecorderError : public std::runtime_error {
public:
    enum class Kind { engineStart, alreadyRecording, notRecording, noInputDevice };

    static RecorderError engineStart(const std::string& reason);
    static RecorderError alreadyRecording();
    static RecorderError notRecording();
    static RecorderError noInputDevice();

    Kind kind() const { return kind_; }
    // The engine's reason for engineStart; empty otherwise.
    const std::string& payload() const { return payload_; }
    std::string description() const { return what(); }

private:
    RecorderError(Kind kind, const std::string& description, std::string payload);

    Kind kind_;
    std::string payload_;
};

}  // namespace mirelo
