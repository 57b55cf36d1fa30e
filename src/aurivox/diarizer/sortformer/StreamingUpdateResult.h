#pragma once

#include <cstdint>
#include <vector>

namespace aurivox {

// What one streaming update of the Sortformer queues gives back: the probabilities of the
// chunk's core frames (final) and of its right-context frames (recomputed by later chunks),
// numSpeakers values per frame.
struct StreamingUpdateResult {
    std::vector<float> confirmed;
    std::vector<float> tentative;
    std::int64_t numSpeakers = 0;

    std::int64_t confirmedFrameCount() const {
        return numSpeakers > 0 ? static_cast<std::int64_t>(confirmed.size()) / numSpeakers : 0;
    }
    std::int64_t tentativeFrameCount() const {
        return numSpeakers > 0 ? static_cast<std::int64_t>(tentative.size()) / numSpeakers : 0;
    }
};

}  // namespace aurivox
