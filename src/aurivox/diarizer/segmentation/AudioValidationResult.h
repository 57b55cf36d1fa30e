#pragma once

#include <string>
#include <vector>

namespace aurivox {

// What AudioValidation::validateAudio found: valid exactly when `issues` is empty.
struct AudioValidationResult {
    bool isValid = false;
    float durationSeconds = 0;  // at 16 kHz
    std::vector<std::string> issues;
};

}  // namespace aurivox
