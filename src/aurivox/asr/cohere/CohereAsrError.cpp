/*
 * Builds the recognizer's exceptions: a factory picks the case, and the constructor joins that
 * case's prefix to the text for what() while keeping both parts readable on their own.
 */
#include "aurivox/asr/cohere/CohereAsrError.h"

namespace aurivox {
namespace {

const char* prefixOf(CohereAsrError::Case errorCase) {
    switch (errorCase) {
        case CohereAsrError::Case::modelNotFound: return "Model not found: ";
        case CohereAsrError::Case::encodingFailed: return "Encoding failed: ";
        case CohereAsrError::Case::decodingFailed: return "Decoding failed: ";
        case CohereAsrError::Case::invalidInput: return "Invalid input: ";
        // Leaves the switch for the return below it, so every path yields a prefix.
        case CohereAsrError::Case::generationFailed: break;
    }
    return "Generation failed: ";
}

}  // namespace

// The base class is initialised first and copies from text while it is still whole; only
// afterwards is text moved into text_.
CohereAsrError::CohereAsrError(Case errorCase, std::string text)
    : std::runtime_error(prefixOf(errorCase) + text), case_(errorCase), text_(std::move(text)) {}

// The braces call the private constructor, which static members may use.
CohereAsrError CohereAsrError::modelNotFound(std::string text) { return {Case::modelNotFound, std::move(text)}; }
CohereAsrError CohereAsrError::encodingFailed(std::string text) { return {Case::encodingFailed, std::move(text)}; }
CohereAsrError CohereAsrError::decodingFailed(std::string text) { return {Case::decodingFailed, std::move(text)}; }
CohereAsrError CohereAsrError::invalidInput(std::string text) { return {Case::invalidInput, std::move(text)}; }
CohereAsrError CohereAsrError::generationFailed(std::string text) { return {Case::generationFailed, std::move(text)}; }

}  // namespace aurivox
