/*
 * Builds the errors raised when the CTC tokenizer cannot be made. Each factory composes its full
 * message first and hands it to the one private constructor, which passes it to std::runtime_error
 * and keeps the case, path and wrapped exception beside it.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcTokenizerError.h"

#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

CtcTokenizerError::CtcTokenizerError(Case errorCase, std::filesystem::path file, std::exception_ptr underlying,
                                     const std::string& text)
    : std::runtime_error(text), case_(errorCase), file_(std::move(file)), underlying_(std::move(underlying)) {}

CtcTokenizerError CtcTokenizerError::tokenizerNotFound(std::filesystem::path file) {
    // The message is composed before the path is moved from on the next line.
    const std::string text = "tokenizer.json not found at " + file.string();
    return CtcTokenizerError(Case::tokenizerNotFound, std::move(file), nullptr, text);
}

CtcTokenizerError CtcTokenizerError::initializationFailed(std::exception_ptr error) {
    // The description is read while `error` still holds the exception; the return then moves it
    // into the result.
    const std::string text =
        "Failed to initialize HuggingFace tokenizer: " + platform::foundation::localizedDescription(error);
    return CtcTokenizerError(Case::initializationFailed, {}, std::move(error), text);
}

CtcTokenizerError CtcTokenizerError::applicationSupportNotFound() {
    return CtcTokenizerError(Case::applicationSupportNotFound, {}, nullptr, "Application Support directory not found");
}

}  // namespace aurivox
