/*
 * Defines one exception type for loading and prediction failures, told apart by a case and created
 * through named factories.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// Failures of the English neural grapheme-to-phoneme model. what() is the description.
class G2PModelError : public std::runtime_error {
public:
    enum class Case { vocabLoadFailed, modelLoadFailed, encoderPredictionFailed, decoderPredictionFailed };

    static G2PModelError vocabLoadFailed(std::string text);
    static G2PModelError modelLoadFailed(std::string text);
    static G2PModelError encoderPredictionFailed();
    static G2PModelError decoderPredictionFailed();

    Case errorCase() const { return case_; }
    // The detail without the leading sentence; empty for the two prediction failures, which carry
    // none.
    const std::string& text() const { return text_; }
    std::string errorDescription() const { return what(); }

private:
    // Private, so a case and its description are paired only in the factories.
    G2PModelError(Case errorCase, std::string text, const std::string& description);

    Case case_;
    std::string text_;
};

}  // namespace aurivox
