#pragma once

#include <string>
#include <vector>

namespace aurivox {

// The option chooser's answer for one context and its n options.
struct SelvixS1FormsResult {
    int selectedIndex = 0;
    std::string selectedOption;           // the option at selectedIndex, unchanged
    std::vector<float> probabilities;     // n: the softmax of the logits
    std::vector<float> rawProbabilities;  // n: the model's own "probabilities"
    std::vector<float> logits;            // n
    bool contextWasTruncated = false;
    std::vector<int> truncatedOptionIndices;
};

}  // namespace aurivox
