/*
 * Builds the exceptions for a tokenizer description that cannot be loaded. Each factory composes
 * its message first, then hands case, payload and message to the private constructor, which gives
 * the message to std::runtime_error so that what() returns it.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/BpeTokenizerError.h"

namespace aurivox {

BpeTokenizerError::BpeTokenizerError(Case errorCase, std::string detail, std::filesystem::path file,
                                     const std::string& text)
    : std::runtime_error(text), case_(errorCase), detail_(std::move(detail)), file_(std::move(file)) {}

BpeTokenizerError BpeTokenizerError::fileNotFound(std::filesystem::path file) {
    // Composed before the return because file is moved from in the constructor call; reading it
    // there could find it already emptied. The other factories keep the same order.
    const std::string text = "tokenizer.json not found at " + file.string();
    return BpeTokenizerError(Case::fileNotFound, {}, std::move(file), text);
}

BpeTokenizerError BpeTokenizerError::invalidJSON(std::string detail) {
    const std::string text = "Invalid JSON: " + detail;
    return BpeTokenizerError(Case::invalidJSON, std::move(detail), {}, text);
}

BpeTokenizerError BpeTokenizerError::missingField(std::string keyPath) {
    const std::string text = "Missing required field: " + keyPath;
    return BpeTokenizerError(Case::missingField, std::move(keyPath), {}, text);
}

BpeTokenizerError BpeTokenizerError::unsupportedTokenizerType(std::string type) {
    const std::string text = "Unsupported tokenizer type: " + type + ". Only 'BPE' is supported.";
    return BpeTokenizerError(Case::unsupportedTokenizerType, std::move(type), {}, text);
}

}  // namespace aurivox
