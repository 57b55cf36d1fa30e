#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace aurivox {

// The one failure type of the TarnTTS engine. what() (and errorDescription()) is the user-facing
// text, shown or logged unchanged; underlying platform errors enter only as their text.
class TarnTtsError : public std::runtime_error {
public:
    enum class Case {
        downloadFailed,
        modelFileNotFound,
        corruptedModel,
        tokenizerFailed,
        invalidPromptAudio,
        inputTooLong,
        degenerateDuration,
        inferenceFailed,
        notInitialized,
    };

    // "TarnTTS model download failed: <text>"
    static TarnTtsError downloadFailed(std::string text);
    // "TarnTTS model file not found: <name>"
    static TarnTtsError modelFileNotFound(std::string name);
    // "TarnTTS model <name> failed to load: <underlying>"
    static TarnTtsError corruptedModel(std::string name, std::string underlying);
    // "TarnTTS tokenizer failure: <text>"
    static TarnTtsError tokenizerFailed(std::string text);
    // "TarnTTS prompt audio invalid: <text>"
    static TarnTtsError invalidPromptAudio(std::string text);
    // "TarnTTS input exceeds the fixed CoreML shape bucket: <text>"
    static TarnTtsError inputTooLong(std::string text);
    // "TarnTTS duration estimate is degenerate: features length <F> < token count <T> yields < 1
    // frame per token, …"
    static TarnTtsError degenerateDuration(std::int64_t featuresLength, std::int64_t tokensCount);
    // "TarnTTS inference failed at <stage>: <underlying>"
    static TarnTtsError inferenceFailed(std::string stage, std::string underlying);
    // "TarnTTS is not initialized. Call initialize() first."
    static TarnTtsError notInitialized();

    Case errorCase() const { return case_; }
    std::string errorDescription() const { return what(); }

    // The text payload: the message, the file name or the stage; empty for the cases without one.
    const std::string& text() const { return text_; }
    // corruptedModel's and inferenceFailed's underlying error text.
    const std::string& underlying() const { return underlying_; }
    // degenerateDuration's numbers.
    std::int64_t featuresLength() const { return featuresLength_; }
    std::int64_t tokensCount() const { return tokensCount_; }

private:
    TarnTtsError(Case errorCase, const std::string& description);

    Case case_;
    std::string text_;
    std::string underlying_;
    std::int64_t featuresLength_ = 0;
    std::int64_t tokensCount_ = 0;
};

}  // namespace aurivox
