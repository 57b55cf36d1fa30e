#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace aurivox {

// The one failure type of both Chatterbox engines. what() (and errorDescription()) is the
// user-facing text, never empty; message() is the text payload (the language code for
// unsupportedLanguage), tokens() and max() the numbers of the two length cases.
class ChatterboxError : public std::runtime_error {
public:
    enum class Case {
        downloadFailed,
        modelNotFound,
        malformedAsset,
        unsupportedLanguage,
        textTooLong,
        generationTooLong,
        processingFailed,
    };

    // "Chatterbox download failed: <message>"
    static ChatterboxError downloadFailed(std::string message);
    // "Chatterbox model not found: <message>"
    static ChatterboxError modelNotFound(std::string message);
    // "Chatterbox asset is malformed: <message>"
    static ChatterboxError malformedAsset(std::string message);
    // "Chatterbox language '<code>' is not supported by the Aurivox frontend yet (needs
    // language-specific text preprocessing). Supported: ar, da, ..., tr"
    static ChatterboxError unsupportedLanguage(std::string code);
    // "Text tokenizes to <tokens> BPE tokens but the usable budget is <max> (the prefill
    // window minus the voice's conditioning); split the text"
    static ChatterboxError textTooLong(std::int64_t tokens, std::int64_t max);
    // "Generated <tokens> speech tokens but the usable budget is <max> ≈ <max / 25, %.1f> s of
    // audio (the flow bucket minus the voice's prompt tokens); split the text or load
    // ChatterboxWispOutputCapacity.extended (Wisp only)"
    static ChatterboxError generationTooLong(std::int64_t tokens, std::int64_t max);
    // "Chatterbox synthesis failed: <message>"
    static ChatterboxError processingFailed(std::string message);

    Case errorCase() const { return case_; }
    const std::string& message() const { return message_; }
    std::int64_t tokens() const { return tokens_; }
    std::int64_t max() const { return max_; }
    std::string errorDescription() const { return what(); }

private:
    ChatterboxError(Case errorCase, std::string message, std::int64_t tokens, std::int64_t max,
                    const std::string& description);

    Case case_;
    std::string message_;
    std::int64_t tokens_ = 0;
    std::int64_t max_ = 0;
};

}  // namespace aurivox
