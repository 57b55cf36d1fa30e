/*
 * Builds the failures of the Chatterbox engines as ready-to-throw values. Each factory composes
 * its full user-facing text first, then passes it to the private constructor together with the
 * structured payload, so callers can show what() or branch on the case and its numbers. The
 * factories return the error and leave throwing to the caller.
 */
#include "aurivox/tts/chatterbox/ChatterboxError.h"

#include <cstdio>
#include <utility>

#include "aurivox/tts/chatterbox/ChatterboxConstants.h"

namespace aurivox {

namespace {

// The name of the text front end that the unsupported-language text says lacks the language.
constexpr const char* frontEndName = "Aurivox";

// Shared by the four cases whose text is a fixed lead-in followed by the caller's message
// unchanged.
std::string prefixed(const char* before, const std::string& message) {
    std::string description(before);
    description += message;
    return description;
}

// Seconds of audio a budget of speech tokens stands for (25 tokens a second), "%.1f".
std::string audioSeconds(std::int64_t tokens) {
    char text[64];
    // A budget of 750 tokens gives "30.0". Even the largest 64-bit count has 18 digits before the
    // point once divided by 25, so 64 characters suffice.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(tokens) / 25.0);
    return text;
}

}  // namespace

// The base class keeps its own copy of the description, so what() stays valid after the factory's
// local string is gone. Cases without numbers pass 0 for tokens and max.
ChatterboxError::ChatterboxError(Case errorCase, std::string message, std::int64_t tokens, std::int64_t max,
                                 const std::string& description)
    : std::runtime_error(description), case_(errorCase), message_(std::move(message)), tokens_(tokens), max_(max) {}

ChatterboxError ChatterboxError::downloadFailed(std::string message) {
    // The description must be complete before the return statement moves message away; building it
    // afterwards would read a moved-from string.
    const auto description = prefixed("Chatterbox download failed: ", message);
    return {Case::downloadFailed, std::move(message), 0, 0, description};
}

ChatterboxError ChatterboxError::modelNotFound(std::string message) {
    const auto description = prefixed("Chatterbox model not found: ", message);
    return {Case::modelNotFound, std::move(message), 0, 0, description};
}

ChatterboxError ChatterboxError::malformedAsset(std::string message) {
    const auto description = prefixed("Chatterbox asset is malformed: ", message);
    return {Case::malformedAsset, std::move(message), 0, 0, description};
}

// The message payload is the bare code, so a caller can read the language back without parsing the
// description.
ChatterboxError ChatterboxError::unsupportedLanguage(std::string code) {
    std::string description = "Chatterbox language '";
    description += code;
    description += "' is not supported by the ";
    description += frontEndName;
    description += " frontend yet (needs language-specific text preprocessing). Supported: ";
    bool first = true;
    // The list comes from the same set the engine publishes, so a language added there appears in
    // this text with no change here.
    for (const auto& supported : ChatterboxConstants::supportedLanguages()) {  // a std::set: ascending
        if (!first) description += ", ";
        description += supported;
        first = false;
    }
    return {Case::unsupportedLanguage, std::move(code), 0, 0, description};
}

ChatterboxError ChatterboxError::textTooLong(std::int64_t tokens, std::int64_t max) {
    std::string description = "Text tokenizes to ";
    description += std::to_string(tokens);
    description += " BPE tokens but the usable budget is ";
    description += std::to_string(max);
    description += " (the prefill window minus the voice's conditioning); split the text";
    // The length cases carry their data in the two numbers and leave message() empty.
    return {Case::textTooLong, {}, tokens, max, description};
}

ChatterboxError ChatterboxError::generationTooLong(std::int64_t tokens, std::int64_t max) {
    std::string description = "Generated ";
    description += std::to_string(tokens);
    description += " speech tokens but the usable budget is ";
    description += std::to_string(max);
    description += " \u2248 ";
    description += audioSeconds(max);
    description +=
        " s of audio (the flow bucket minus the voice's prompt tokens); split the text or load "
        "ChatterboxWispOutputCapacity.extended (Wisp only)";
    return {Case::generationTooLong, {}, tokens, max, description};
}

ChatterboxError ChatterboxError::processingFailed(std::string message) {
    const auto description = prefixed("Chatterbox synthesis failed: ", message);
    return {Case::processingFailed, std::move(message), 0, 0, description};
}

}  // namespace aurivox
