/*
 * Builds each StyleTTS2Error through a named factory: the arguments, where there are any, are
 * first copied into the what() text, then kept as payloads for callers that need the parts rather
 * than the sentence. The private constructor sets just the message and the case, so a payload that
 * a factory does not assign stays empty, or zero for the token count.
 */
#include "aurivox/tts/styletts2/StyleTTS2Error.h"

#include <utility>

#include "aurivox/tts/styletts2/StyleTTS2Constants.h"

namespace aurivox {

StyleTTS2Error::StyleTTS2Error(Case errorCase, const std::string& description)
    : std::runtime_error(description), case_(errorCase) {}

StyleTTS2Error StyleTTS2Error::modelFileNotFound(std::string name) {
    StyleTTS2Error error(Case::modelFileNotFound, "StyleTTS2 model file not found: " + name);
    // The move has to follow the construction above: the message reads name, and a moved-from
    // string no longer has a dependable value. The other factories that take strings keep the same
    // order.
    error.text_ = std::move(name);
    return error;
}

StyleTTS2Error StyleTTS2Error::corruptedModel(std::string name, std::string underlying) {
    StyleTTS2Error error(Case::corruptedModel,
                         "StyleTTS2 model appears corrupted: " + name + " (" + underlying + ")");
    error.text_ = std::move(name);
    error.detail_ = std::move(underlying);
    return error;
}

StyleTTS2Error StyleTTS2Error::downloadFailed(std::string text) {
    StyleTTS2Error error(Case::downloadFailed, "StyleTTS2 download failed: " + text);
    error.text_ = std::move(text);
    return error;
}

StyleTTS2Error StyleTTS2Error::unsupportedReferenceAudio(std::string text) {
    StyleTTS2Error error(Case::unsupportedReferenceAudio, "StyleTTS2 reference audio could not be loaded: " + text);
    error.text_ = std::move(text);
    return error;
}

StyleTTS2Error StyleTTS2Error::noBucketAvailable(long long tokenCount) {
    // The count is printed as given and the limit comes from the constants, so 300 reads "No
    // StyleTTS2 token-axis bucket fits 300 tokens (max bucket = 256)."
    StyleTTS2Error error(Case::noBucketAvailable,
                         "No StyleTTS2 token-axis bucket fits " + std::to_string(tokenCount) +
                             " tokens (max bucket = " + std::to_string(StyleTTS2Constants::largestBucketTokens) +
                             ").");
    error.tokenCount_ = tokenCount;
    return error;
}

StyleTTS2Error StyleTTS2Error::phonemizationFailed(std::string text) {
    StyleTTS2Error error(Case::phonemizationFailed, "StyleTTS2 phonemization failed: " + text);
    error.text_ = std::move(text);
    return error;
}

StyleTTS2Error StyleTTS2Error::inferenceFailed(std::string stage, std::string underlying) {
    StyleTTS2Error error(Case::inferenceFailed, "StyleTTS2 " + stage + " inference failed: " + underlying);
    error.text_ = std::move(stage);
    error.detail_ = std::move(underlying);
    return error;
}

StyleTTS2Error StyleTTS2Error::invalidTensorShape(std::string stage, std::string expected, std::string got) {
    StyleTTS2Error error(Case::invalidTensorShape,
                         "StyleTTS2 " + stage + " tensor shape mismatch: expected " + expected + ", got " + got);
    error.text_ = std::move(stage);
    // detail_ holds the expected shape here, not an underlying error as in corruptedModel and
    // inferenceFailed, so a reader of detail() must look at errorCase() first.
    error.detail_ = std::move(expected);
    error.got_ = std::move(got);
    return error;
}

StyleTTS2Error StyleTTS2Error::notInitialized() {
    return {Case::notInitialized, "StyleTTS2 manager has not been initialized. Call initialize() first."};
}

}  // namespace aurivox
