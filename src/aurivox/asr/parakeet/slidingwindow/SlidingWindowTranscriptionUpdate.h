#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/shared/TokenTiming.h"

namespace aurivox {

// What the sliding-window recognizer tells its listener after each window it decoded: that
// window's text (rescored when boosting is on), whether it was confirmed, its confidence
// (0.1 ... 1.0), when the update was made, and the tokens the window added with their timings
// from the start of the stream. With boosting, the terms the rescorer detected (empty when it
// returned nothing) and, when it applied replacements, their words. A plain value.
struct SlidingWindowTranscriptionUpdate {
    std::string text;
    bool isConfirmed = false;
    float confidence = 0;
    std::chrono::system_clock::time_point timestamp;
    std::vector<int> tokenIds;
    std::vector<TokenTiming> tokenTimings;
    std::optional<std::vector<std::string>> ctcDetectedTerms;
    std::optional<std::vector<std::string>> ctcAppliedTerms;

    // The token text of each timing, in order.
    std::vector<std::string> tokens() const {
        std::vector<std::string> pieces;
        pieces.reserve(tokenTimings.size());
        for (const auto& timing : tokenTimings) pieces.push_back(timing.token);
        return pieces;
    }
};

}  // namespace aurivox
