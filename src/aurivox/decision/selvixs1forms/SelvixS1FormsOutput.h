#pragma once

#include <vector>

namespace aurivox {

// The option chooser's model outputs, checked and reduced to the n given options.
struct SelvixS1FormsOutput {
    int selectedIndex = 0;                // the most probable option (the first of equals)
    std::vector<float> logits;            // the first n logits
    std::vector<float> probabilities;     // their softmax, computed in double precision
    std::vector<float> rawProbabilities;  // the first n values of the model's "probabilities"

    // From the model's 32 logits and 32 probabilities for `optionCount` options. Throws
    // SelvixS1FormsError::invalidOutput, checking in this order: "Unexpected output size"
    // (n outside 2 ... 32, or an array not 32 long), "Model outputs contain a nonfinite value"
    // (logits first), "Probabilities must be between zero and one", "Padded options received
    // probability mass" (a probability other than 0 at index n or above).
    SelvixS1FormsOutput(const std::vector<float>& logits, const std::vector<float>& rawProbabilities, int optionCount);
};

}  // namespace aurivox
