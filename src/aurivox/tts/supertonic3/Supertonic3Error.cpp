/*
 * Builds the engine's errors through one factory per case, since the constructor is private. A
 * factory with payloads first formats the message from its arguments and then moves them into the
 * fields, so the message and the stored values agree. The remaining fields keep their empty or
 * zero defaults.
 */
#include "aurivox/tts/supertonic3/Supertonic3Error.h"

#include <utility>

#include "aurivox/tts/supertonic3/Supertonic3Constants.h"

namespace aurivox {

namespace {

// Follows the order of the language array and puts the separator before each code but the first,
// so none trails.
std::string availableCodes() {
    std::string codes;
    for (const std::string_view code : Supertonic3Constants::availableLanguages) {
        if (!codes.empty()) codes += ", ";
        codes += code;
    }
    return codes;
}

}  // namespace

// The message is fixed here, in the base class; the factories fill in payloads afterwards without
// changing it.
Supertonic3Error::Supertonic3Error(Case errorCase, const std::string& description)
    : std::runtime_error(description), case_(errorCase) {}

// For 1, 50, 256 the separator is written before the second and third values, giving "[1, 50,
// 256]".
std::string Supertonic3Error::listText(const std::vector<std::int64_t>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(values[i]);
    }
    return text + "]";
}

// The message must be built before `name` is moved, or it would be made from a moved-from string.
// The other factories that move their arguments rely on the same order.
Supertonic3Error Supertonic3Error::modelFileNotFound(std::string name) {
    Supertonic3Error error(Case::modelFileNotFound, "Supertonic3 model file not found: " + name);
    error.text_ = std::move(name);
    return error;
}

// text() gives the file name and underlying() the cause, so a caller need not take the message
// apart.
Supertonic3Error Supertonic3Error::corruptedModel(std::string name, std::string underlying) {
    Supertonic3Error error(Case::corruptedModel,
                           "Supertonic3 model appears corrupted: " + name + " (" + underlying + ")");
    error.text_ = std::move(name);
    error.underlying_ = std::move(underlying);
    return error;
}

Supertonic3Error Supertonic3Error::downloadFailed(std::string text) {
    Supertonic3Error error(Case::downloadFailed, "Supertonic3 download failed: " + text);
    error.text_ = std::move(text);
    return error;
}

// The codes in the message come from the array that isAvailableLanguage() searches, so a change
// there shows up here.
Supertonic3Error Supertonic3Error::unsupportedLanguage(std::string code) {
    Supertonic3Error error(Case::unsupportedLanguage,
                           "Supertonic3 unsupported language '" + code + "'. Available: " + availableCodes());
    error.text_ = std::move(code);
    return error;
}

// The path is kept as text(), apart from the cause in underlying().
Supertonic3Error Supertonic3Error::voiceStyleLoadFailed(std::string path, std::string underlying) {
    Supertonic3Error error(Case::voiceStyleLoadFailed,
                           "Supertonic3 voice style load failed at " + path + ": " + underlying);
    error.text_ = std::move(path);
    error.underlying_ = std::move(underlying);
    return error;
}

// Both lists are formatted before they are moved. Expected 1, 50, 256 and got 1, 8, 16 read
// "expected [1, 50, 256], got [1, 8, 16]".
Supertonic3Error Supertonic3Error::voiceStyleShapeMismatch(std::string component, std::vector<std::int64_t> expected,
                                                           std::vector<std::int64_t> got) {
    Supertonic3Error error(Case::voiceStyleShapeMismatch, "Supertonic3 voice style " + component +
                                                              " shape mismatch: expected " + listText(expected) +
                                                              ", got " + listText(got));
    error.text_ = std::move(component);
    error.expectedDims_ = std::move(expected);
    error.gotDims_ = std::move(got);
    return error;
}

Supertonic3Error Supertonic3Error::unicodeIndexerLoadFailed(std::string text) {
    Supertonic3Error error(Case::unicodeIndexerLoadFailed, "Supertonic3 unicode_indexer.json load failed: " + text);
    error.text_ = std::move(text);
    return error;
}

Supertonic3Error Supertonic3Error::configLoadFailed(std::string text) {
    Supertonic3Error error(Case::configLoadFailed, "Supertonic3 tts.json load failed: " + text);
    error.text_ = std::move(text);
    return error;
}

// Carries numbers only, so text() stays empty; the counts are read through charCount() and
// maxLength().
Supertonic3Error Supertonic3Error::textTooLong(std::int64_t charCount, std::int64_t maxLength) {
    Supertonic3Error error(Case::textTooLong, "Supertonic3 input chunk has " + std::to_string(charCount) +
                                                  " chars; max chunk length is " + std::to_string(maxLength) + ".");
    error.charCount_ = charCount;
    error.maxLength_ = maxLength;
    return error;
}

// text() holds the stage, which also stands in the middle of the message.
Supertonic3Error Supertonic3Error::inferenceFailed(std::string stage, std::string underlying) {
    Supertonic3Error error(Case::inferenceFailed, "Supertonic3 " + stage + " inference failed: " + underlying);
    error.text_ = std::move(stage);
    error.underlying_ = std::move(underlying);
    return error;
}

// The shapes arrive as finished texts and go to expectedText() and gotText(); expectedDims() and
// gotDims() stay empty, unlike for voiceStyleShapeMismatch.
Supertonic3Error Supertonic3Error::invalidTensorShape(std::string stage, std::string expected, std::string got) {
    Supertonic3Error error(Case::invalidTensorShape,
                           "Supertonic3 " + stage + " tensor shape mismatch: expected " + expected + ", got " + got);
    error.text_ = std::move(stage);
    error.expectedText_ = std::move(expected);
    error.gotText_ = std::move(got);
    return error;
}

// With no payload to fill, the error is built directly in the return. This braced form needs the
// constructor to stay non-explicit.
Supertonic3Error Supertonic3Error::notInitialized() {
    return {Case::notInitialized, "Supertonic3 manager has not been initialized. Call initialize() first."};
}

// Supertonic3Manager::synthesize() throws this when the chunker returns no chunk.
Supertonic3Error Supertonic3Error::emptyText() {
    return {Case::emptyText, "Supertonic3 received empty text after normalization."};
}

}  // namespace aurivox
