/*
 * Builds each failure from a kind, the caller's bare text and a full sentence made from that text.
 * The constructor is private, so code outside the class starts from a factory, which keeps kind,
 * payload and wording matched.
 */
#include "aurivox/tts/shared/TTSError.h"

#include <utility>

namespace aurivox {

TTSError::TTSError(Case errorCase, std::string payload, const std::string& description)
    : std::runtime_error(description), case_(errorCase), payload_(std::move(payload)) {}

TTSError TTSError::downloadFailed(std::string text) {
    // Built before the text is moved into the payload, since the moved-from string can no longer
    // be relied on.
    const std::string description = "Download failed: " + text;
    return TTSError(Case::downloadFailed, std::move(text), description);
}

TTSError TTSError::corruptedModel(std::string text) {
    const std::string description = "Model " + text + " is corrupted";
    return TTSError(Case::corruptedModel, std::move(text), description);
}

TTSError TTSError::modelNotFound(std::string text) {
    const std::string description = "Model " + text + " not found";
    return TTSError(Case::modelNotFound, std::move(text), description);
}

TTSError TTSError::processingFailed(std::string text) {
    const std::string description = "Processing failed: " + text;
    return TTSError(Case::processingFailed, std::move(text), description);
}

}  // namespace aurivox
