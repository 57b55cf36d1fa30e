/*
 * Builds the multilingual model's failures: each factory pairs a case with its description, and
 * the constructor stores the case and detail while std::runtime_error keeps the description.
 */
#include "aurivox/tts/g2p/MultilingualG2PError.h"

#include <utility>

namespace aurivox {

MultilingualG2PError::MultilingualG2PError(Case errorCase, std::string text, const std::string& description)
    : std::runtime_error(description), case_(errorCase), text_(std::move(text)) {}

MultilingualG2PError MultilingualG2PError::modelLoadFailed(std::string text) {
    // The description copies the text, so it must be composed before the move on the next line
    // empties it.
    const std::string description = "Failed to load multilingual G2P CoreML model: " + text;
    return MultilingualG2PError(Case::modelLoadFailed, std::move(text), description);
}

MultilingualG2PError MultilingualG2PError::encoderPredictionFailed() {
    return MultilingualG2PError(Case::encoderPredictionFailed, {}, "Multilingual G2P encoder prediction failed.");
}

MultilingualG2PError MultilingualG2PError::decoderPredictionFailed() {
    return MultilingualG2PError(Case::decoderPredictionFailed, {}, "Multilingual G2P decoder prediction failed.");
}

}  // namespace aurivox
