/*
 * Builds the two g2pW prediction errors, each pairing a case and its raw text with a finished
 * message for what().
 */
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinG2pwInferenceError.h"

#include <utility>

namespace aurivox {

MandarinG2pwInferenceError::MandarinG2pwInferenceError(Case errorCase, std::string text, const std::string& description)
    : std::runtime_error(description), case_(errorCase), text_(std::move(text)) {}

MandarinG2pwInferenceError MandarinG2pwInferenceError::missingOutput(std::string name) {
    // Composed before the move on the next line, because arguments have no fixed evaluation order
    // and the name could already be emptied.
    const std::string description = "g2pW model output '" + name + "' is missing";
    return MandarinG2pwInferenceError(Case::missingOutput, std::move(name), description);
}

MandarinG2pwInferenceError MandarinG2pwInferenceError::shapeMismatch(std::string detail) {
    const std::string description = "g2pW shape mismatch: " + detail;
    return MandarinG2pwInferenceError(Case::shapeMismatch, std::move(detail), description);
}

}  // namespace aurivox
