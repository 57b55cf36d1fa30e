/*
 * Builds each failure of the English model from its case, a detail text and a full description.
 * The factories compose the description and pass it to the private constructor, which hands it to
 * std::runtime_error.
 */
#include "aurivox/tts/g2p/G2PModelError.h"

#include <utility>

namespace aurivox {

G2PModelError::G2PModelError(Case errorCase, std::string text, const std::string& description)
    : std::runtime_error(description), case_(errorCase), text_(std::move(text)) {}

G2PModelError G2PModelError::vocabLoadFailed(std::string text) {
    // Composed before the text is moved from. A missing file reads "Failed to load G2P
    // g2p_vocab.json: g2p_vocab.json not found at" and its path.
    const std::string description = "Failed to load G2P g2p_vocab.json: " + text;
    return G2PModelError(Case::vocabLoadFailed, std::move(text), description);
}

G2PModelError G2PModelError::modelLoadFailed(std::string text) {
    const std::string description = "Failed to load G2P CoreML model: " + text;
    return G2PModelError(Case::modelLoadFailed, std::move(text), description);
}

G2PModelError G2PModelError::encoderPredictionFailed() {
    return G2PModelError(Case::encoderPredictionFailed, {}, "G2P encoder prediction failed.");
}

G2PModelError G2PModelError::decoderPredictionFailed() {
    return G2PModelError(Case::decoderPredictionFailed, {}, "G2P decoder prediction failed.");
}

}  // namespace aurivox
