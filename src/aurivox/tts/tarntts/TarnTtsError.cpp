/*
 * Turns each failure case into an exception whose message is complete at construction, because
 * std::runtime_error offers no way to change it later. The factories pass the case and the
 * finished text to the private constructor, then store the raw parts, where there are some, so a
 * caller can read the file name, stage or numbers without parsing what().
 */
#include "aurivox/tts/tarntts/TarnTtsError.h"

#include <utility>

namespace aurivox {

TarnTtsError::TarnTtsError(Case errorCase, const std::string& description)
    : std::runtime_error(description), case_(errorCase) {}

TarnTtsError TarnTtsError::downloadFailed(std::string text) {
    // The message has to be built before text is moved into the payload; after the move the
    // string's content is unspecified.
    TarnTtsError error(Case::downloadFailed, "TarnTTS model download failed: " + text);
    error.text_ = std::move(text);
    return error;
}

TarnTtsError TarnTtsError::modelFileNotFound(std::string name) {
    TarnTtsError error(Case::modelFileNotFound, "TarnTTS model file not found: " + name);
    error.text_ = std::move(name);
    return error;
}

TarnTtsError TarnTtsError::corruptedModel(std::string name, std::string underlying) {
    // Both strings are copied into the message first and moved afterwards, so text() gives the
    // bare file name and underlying() the bare reason.
    TarnTtsError error(Case::corruptedModel, "TarnTTS model " + name + " failed to load: " + underlying);
    error.text_ = std::move(name);
    error.underlying_ = std::move(underlying);
    return error;
}

TarnTtsError TarnTtsError::tokenizerFailed(std::string text) {
    TarnTtsError error(Case::tokenizerFailed, "TarnTTS tokenizer failure: " + text);
    error.text_ = std::move(text);
    return error;
}

TarnTtsError TarnTtsError::invalidPromptAudio(std::string text) {
    TarnTtsError error(Case::invalidPromptAudio, "TarnTTS prompt audio invalid: " + text);
    error.text_ = std::move(text);
    return error;
}

TarnTtsError TarnTtsError::inputTooLong(std::string text) {
    TarnTtsError error(Case::inputTooLong, "TarnTTS input exceeds the fixed CoreML shape bucket: " + text);
    error.text_ = std::move(text);
    return error;
}

TarnTtsError TarnTtsError::degenerateDuration(std::int64_t featuresLength, std::int64_t tokensCount) {
    // The numbers are not compared here, so the caller must have found featuresLength below
    // tokensCount: 40 and 50 give "features length 40 < token count 50".
    TarnTtsError error(Case::degenerateDuration,
                       "TarnTTS duration estimate is degenerate: features length " + std::to_string(featuresLength) +
                           " < token count " + std::to_string(tokensCount) +
                           " yields < 1 frame per token, which would collapse every frame onto the pad slot "
                           "(prompt too short or too many tokens)");
    error.featuresLength_ = featuresLength;
    error.tokensCount_ = tokensCount;
    return error;
}

TarnTtsError TarnTtsError::inferenceFailed(std::string stage, std::string underlying) {
    TarnTtsError error(Case::inferenceFailed, "TarnTTS inference failed at " + stage + ": " + underlying);
    error.text_ = std::move(stage);
    error.underlying_ = std::move(underlying);
    return error;
}

// No payload is set: text() and underlying() stay empty and both counts stay 0.
TarnTtsError TarnTtsError::notInitialized() {
    return {Case::notInitialized, "TarnTTS is not initialized. Call initialize() first."};
}

}  // namespace aurivox
