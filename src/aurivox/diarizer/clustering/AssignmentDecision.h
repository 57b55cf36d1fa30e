#pragma once

#include <string>

namespace aurivox {

// Whether a segment joins a speaker, whether it may also update it, and why.
struct AssignmentDecision {
    bool shouldAssign = false;
    bool shouldUpdate = false;
    float confidence = 0;  // 1 - distance
    std::string reason;

    bool operator==(const AssignmentDecision&) const = default;
};

}  // namespace aurivox
