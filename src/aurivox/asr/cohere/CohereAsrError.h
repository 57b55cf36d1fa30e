#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// Why the Cohere recognizer failed. Every case carries one text; what() is the case's fixed
// prefix followed by that text.
class CohereAsrError : public std::runtime_error {
public:
    enum class Case {
        modelNotFound,     // "Model not found: <text>"
        encodingFailed,    // "Encoding failed: <text>"
        decodingFailed,    // "Decoding failed: <text>"
        invalidInput,      // "Invalid input: <text>"
        generationFailed,  // "Generation failed: <text>"
    };

    static CohereAsrError modelNotFound(std::string text);
    static CohereAsrError encodingFailed(std::string text);
    static CohereAsrError decodingFailed(std::string text);
    static CohereAsrError invalidInput(std::string text);
    static CohereAsrError generationFailed(std::string text);

    Case errorCase() const { return case_; }
    const std::string& text() const { return text_; }

private:
    CohereAsrError(Case errorCase, std::string text);

    Case case_;
    std::string text_;
};

}  // namespace aurivox
