#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace aurivox {

// Finds stretches of frames that no cluster claims (one speaker counted, no votes) and picks
// the cluster an embedding of such a stretch resembles most.
class ZeroVoteReembedder {
public:
    ZeroVoteReembedder() = delete;

    struct Assignment {
        std::int64_t clusterIndex = 0;
        std::vector<double> cosines;  // the embedding's cosine to every centroid, in order
        bool operator==(const Assignment&) const = default;
    };

    // Frames [lowerBound, upperBound).
    struct FrameRange {
        std::int64_t lowerBound = 0;
        std::int64_t upperBound = 0;
        bool operator==(const FrameRange&) const = default;
    };

    // The maximal runs of zero-vote frames (speaker count 1, every activation sum 0) lasting at
    // least minDurationSeconds, in frame order; the shorter input decides the frame count.
    // None for a frame duration of 0 or less.
    static std::vector<FrameRange> detectRuns(const std::vector<std::int64_t>& speakerCountPerFrame,
                                              const std::vector<std::vector<double>>& activationSums,
                                              double frameDuration, double minDurationSeconds);

    // The centroid with the highest cosine (the first of equal ones). None for an empty or
    // non-finite embedding, no centroids, a centroid of another length or a cosine that is
    // not finite (a zero vector).
    static std::optional<Assignment> assignment(const std::vector<double>& embedding,
                                                const std::vector<std::vector<double>>& centroids);
};

}  // namespace aurivox
