#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace aurivox {

// Every failure of the Plivet engine but the file system's error when the default models folder
// cannot be made. what() (and errorDescription()) is the user-facing text; the payloads stay
// readable. Numbers are written in decimal.
class PlivetError : public std::runtime_error {
public:
    enum class Case {
        downloadFailed,
        modelFileNotFound,
        corruptedModel,
        phonemizationFailed,
        inputProcessingFailed,
        durationOverflow,
        predictionFailed,
        notInitialized,
    };

    // "Plivet model download failed: <text>"
    static PlivetError downloadFailed(std::string text);
    // "Plivet model file not found: <name>"
    static PlivetError modelFileNotFound(std::string name);
    // "Plivet model <name> failed to load: <underlying>"
    static PlivetError corruptedModel(std::string name, std::string underlying);
    // "Plivet phonemization failed: <text>"
    static PlivetError phonemizationFailed(std::string text);
    // "Plivet input processing failed: <text>"
    static PlivetError inputProcessingFailed(std::string text);
    // "Predicted duration <frames> frames exceeds the largest bucket (<maxFrames>); shorten the input chunk."
    static PlivetError durationOverflow(std::int64_t frames, std::int64_t maxFrames);
    // "Plivet CoreML prediction failed: <text>"
    static PlivetError predictionFailed(std::string text);
    // "Plivet backend is not initialized; call initialize() first."
    static PlivetError notInitialized();

    Case errorCase() const { return case_; }
    std::string errorDescription() const { return what(); }

    // The text or file name; empty for the cases without one.
    const std::string& text() const { return text_; }
    // corruptedModel's underlying text.
    const std::string& underlying() const { return underlying_; }
    // durationOverflow's numbers.
    std::int64_t frames() const { return frames_; }
    std::int64_t maxFrames() const { return maxFrames_; }

private:
    PlivetError(Case errorCase, const std::string& description);

    Case case_;
    std::string text_;
    std::string underlying_;
    std::int64_t frames_ = 0;
    std::int64_t maxFrames_ = 0;
};

}  // namespace aurivox
