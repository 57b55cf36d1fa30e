/*
 * Defines the exception type of the multilingual model, with a case to branch on and factories as
 * the way to create it.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// Failures of the multilingual grapheme-to-phoneme model. what() is the description.
class MultilingualG2PError : public std::runtime_error {
public:
    enum class Case { modelLoadFailed, encoderPredictionFailed, decoderPredictionFailed };

    static MultilingualG2PError modelLoadFailed(std::string text);
    static MultilingualG2PError encoderPredictionFailed();
    static MultilingualG2PError decoderPredictionFailed();

    Case errorCase() const { return case_; }
    // Set only for a load failure; the prediction failures leave it empty.
    const std::string& text() const { return text_; }
    std::string errorDescription() const { return what(); }

private:
    MultilingualG2PError(Case errorCase, std::string text, const std::string& description);

    // Lets a handler tell the stages apart without parsing the message.
    Case case_;
    std::string text_;
};

}  // namespace aurivox
