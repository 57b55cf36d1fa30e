#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// The one failure type of the streaming flow-LM engine. what() (and errorDescription()) is the
// user-facing text; text() is the payload it was made from.
class PocketTTSError : public std::runtime_error {
public:
    enum class Case {
        downloadFailed,
        corruptedModel,
        modelNotFound,
        processingFailed,
    };

    // "Download failed: <text>"
    static PocketTTSError downloadFailed(std::string text);
    // "Model <text> is corrupted"
    static PocketTTSError corruptedModel(std::string text);
    // "Model <text> not found"
    static PocketTTSError modelNotFound(std::string text);
    // "Processing failed: <text>"
    static PocketTTSError processingFailed(std::string text);

    Case errorCase() const { return case_; }
    const std::string& text() const { return text_; }
    std::string errorDescription() const { return what(); }

private:
    PocketTTSError(Case errorCase, std::string text, const std::string& description);

    Case case_;
    std::string text_;
};

}  // namespace aurivox
