/*
 * Builds the recognizers' errors and their user-facing text. Each factory names its kind and fills
 * just the payloads that kind uses, then goes through the one private constructor, which has
 * describe compose the text from the stored payloads. The text is therefore fixed at construction,
 * and later reads only return it.
 */
#include "aurivox/shared/ASRError.h"

#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

using platform::foundation::localizedDescription;
using platform::foundation::Url;

namespace {

std::string describe(ASRError::Kind kind, const std::string& message, const std::optional<Url>& url,
                     const std::exception_ptr& underlying) {
    using Kind = ASRError::Kind;
    // There is no default label, so compilers that check enum switches can point out a kind
    // without a text. The return after the switch serves values outside the enum.
    switch (kind) {
        case Kind::processingFailed: return "ASR processing failed: " + message;
        case Kind::unsupportedPlatform: return message;
        case Kind::streamingConversionFailed:
            return "Streaming audio conversion failed: " + localizedDescription(underlying);
        case Kind::fileAccessFailed:
            // A missing URL yields an empty path instead of dereferencing an absent optional.
            return "Failed to access audio file at " + (url ? url->path().string() : std::string()) + ": " +
                   localizedDescription(underlying);
        case Kind::encoderInstantiationFailed: return "Encoder model failed to instantiate: " + message;
        case Kind::notInitialized: return "AsrManager not initialized. Call initialize() first.";
        case Kind::invalidAudioData: return "Invalid audio data provided. Must be at least 300ms of 16kHz audio.";
        case Kind::modelLoadFailed: return "Failed to load Parakeet CoreML models.";
        case Kind::modelCompilationFailed: return "CoreML model compilation failed after recovery attempts.";
    }
    return message;
}

}  // namespace

ASRError::ASRError(Kind kind, std::string message, std::optional<Url> url, std::exception_ptr underlying)
    : kind_(kind), message_(std::move(message)), url_(std::move(url)), underlying_(std::move(underlying)) {
    // Reads the members, because the parameters have been moved from by now. Storing the result
    // lets what() stay noexcept and return a pointer that is valid as long as the unmodified error
    // object lives.
    description_ = describe(kind_, message_, url_, underlying_);
}

ASRError ASRError::processingFailed(std::string message) {
    return ASRError(Kind::processingFailed, std::move(message), std::nullopt, nullptr);
}
ASRError ASRError::unsupportedPlatform(std::string message) {
    return ASRError(Kind::unsupportedPlatform, std::move(message), std::nullopt, nullptr);
}
// The message stays empty here: the variable part of the text comes from the underlying error,
// which is also kept for callers to rethrow or inspect.
ASRError ASRError::streamingConversionFailed(std::exception_ptr error) {
    return ASRError(Kind::streamingConversionFailed, {}, std::nullopt, std::move(error));
}
ASRError ASRError::fileAccessFailed(Url url, std::exception_ptr error) {
    return ASRError(Kind::fileAccessFailed, {}, std::move(url), std::move(error));
}
ASRError ASRError::encoderInstantiationFailed(std::string message) {
    return ASRError(Kind::encoderInstantiationFailed, std::move(message), std::nullopt, nullptr);
}
ASRError ASRError::notInitialized() { return ASRError(Kind::notInitialized, {}, std::nullopt, nullptr); }
ASRError ASRError::invalidAudioData() { return ASRError(Kind::invalidAudioData, {}, std::nullopt, nullptr); }
ASRError ASRError::modelLoadFailed() { return ASRError(Kind::modelLoadFailed, {}, std::nullopt, nullptr); }
ASRError ASRError::modelCompilationFailed() {
    return ASRError(Kind::modelCompilationFailed, {}, std::nullopt, nullptr);
}

}  // namespace aurivox
