#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// The generic failure of the speech-synthesis code (the English lexicon cache, the flow
// language-model engine). what() (and errorDescription()) is the text shown to the user.
class TTSError : public std::runtime_error {
public:
    enum class Case {
        downloadFailed,    // "Download failed: <text>"
        corruptedModel,    // "Model <text> is corrupted"
        modelNotFound,     // "Model <text> not found"
        processingFailed,  // "Processing failed: <text>"
    };

    static TTSError downloadFailed(std::string text);
    static TTSError corruptedModel(std::string text);
    static TTSError modelNotFound(std::string text);
    static TTSError processingFailed(std::string text);

    Case errorCase() const { return case_; }
    const std::string& payload() const { return payload_; }
    std::string errorDescription() const { return what(); }

private:
    TTSError(Case errorCase, std::string payload, const std::string& description);

    Case case_;
    std::string payload_;
};

}  // namespace aurivox
