/*
 * Builds the engine's exceptions through one static factory per case: each wraps its payload in a
 * fixed phrase with framed() and passes both to the private constructor. The base class holds the
 * finished sentence, and this class the case and the bare payload.
 */
#include "aurivox/tts/pockettts/PocketTTSError.h"

#include <utility>

namespace aurivox {

namespace {

std::string framed(std::string_view before, const std::string& text, std::string_view after) {
    std::string description(before);
    description += text;
    description += after;
    return description;
}

}  // namespace

// Not explicit, which lets the factories return a braced list.
PocketTTSError::PocketTTSError(Case errorCase, std::string text, const std::string& description)
    : std::runtime_error(description), case_(errorCase), text_(std::move(text)) {}

PocketTTSError PocketTTSError::downloadFailed(std::string text) {
    // The sentence must be composed before the return statement moves text away; the other
    // factories keep the same order.
    const auto description = framed("Download failed: ", text, "");
    return {Case::downloadFailed, std::move(text), description};
}

PocketTTSError PocketTTSError::corruptedModel(std::string text) {
    const auto description = framed("Model ", text, " is corrupted");
    return {Case::corruptedModel, std::move(text), description};
}

PocketTTSError PocketTTSError::modelNotFound(std::string text) {
    const auto description = framed("Model ", text, " not found");
    return {Case::modelNotFound, std::move(text), description};
}

PocketTTSError PocketTTSError::processingFailed(std::string text) {
    const auto description = framed("Processing failed: ", text, "");
    return {Case::processingFailed, std::move(text), description};
}

}  // namespace aurivox
