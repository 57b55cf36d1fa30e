#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// The one failure type of the StyleTTS 2 engine. what() (and errorDescription()) is the
// user-facing text, shown or logged unchanged. An underlying failure enters only as its text.
class StyleTTS2Error : public std::runtime_error {
public:
    enum class Case {
        modelFileNotFound,
        corruptedModel,
        downloadFailed,
        unsupportedReferenceAudio,
        noBucketAvailable,
        phonemizationFailed,
        inferenceFailed,
        invalidTensorShape,
        notInitialized,
    };

    // "StyleTTS2 model file not found: <name>"
    static StyleTTS2Error modelFileNotFound(std::string name);
    // "StyleTTS2 model appears corrupted: <name> (<underlying>)"
    static StyleTTS2Error corruptedModel(std::string name, std::string underlying);
    // "StyleTTS2 download failed: <text>"
    static StyleTTS2Error downloadFailed(std::string text);
    // "StyleTTS2 reference audio could not be loaded: <text>"
    static StyleTTS2Error unsupportedReferenceAudio(std::string text);
    // "No StyleTTS2 token-axis bucket fits <count> tokens (max bucket = 256)."
    static StyleTTS2Error noBucketAvailable(long long tokenCount);
    // "StyleTTS2 phonemization failed: <text>"
    static StyleTTS2Error phonemizationFailed(std::string text);
    // "StyleTTS2 <stage> inference failed: <underlying>"
    static StyleTTS2Error inferenceFailed(std::string stage, std::string underlying);
    // "StyleTTS2 <stage> tensor shape mismatch: expected <expected>, got <got>"
    static StyleTTS2Error invalidTensorShape(std::string stage, std::string expected, std::string got);
    // "StyleTTS2 manager has not been initialized. Call initialize() first."
    static StyleTTS2Error notInitialized();

    Case errorCase() const { return case_; }
    std::string errorDescription() const { return what(); }

    // The first payload: the file name, the text or the stage; empty for the cases without one.
    const std::string& text() const { return text_; }
    // The second payload: corruptedModel's and inferenceFailed's underlying text,
    // invalidTensorShape's expected shape.
    const std::string& detail() const { return detail_; }
    // invalidTensorShape's actual shape.
    const std::string& got() const { return got_; }
    // noBucketAvailable's count.
    long long tokenCount() const { return tokenCount_; }

private:
    StyleTTS2Error(Case errorCase, const std::string& description);

    Case case_;
    std::string text_;
    std::string detail_;
    std::string got_;
    long long tokenCount_ = 0;
};

}  // namespace aurivox
