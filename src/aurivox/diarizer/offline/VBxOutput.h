#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace aurivox {

// The result of the VBx refinement, possibly re-clustered to meet the speaker-count bounds.
struct VBxOutput {
    // A cluster whose weight is at most this is not active.
    static constexpr double activeClusterEpsilon = 1e-7;

    std::vector<std::vector<double>> gamma;  // per clustered embedding, each cluster's responsibility
    std::vector<double> pi;                  // each cluster's prior weight
    std::vector<std::vector<std::int64_t>> hardClusters;  // one list: each embedding's label
    std::vector<std::vector<double>> centroids;  // only after a re-clustering; else empty
    std::int64_t numClusters = 0;
    std::vector<double> elbos;  // evidence lower bound after each iteration
    bool wasAdjusted = false;
    std::optional<std::int64_t> originalClusterCount;

    // The weights above activeClusterEpsilon; numClusters when there are no weights.
    std::int64_t activeClusterCount() const;
    // How many distinct columns win a row of gamma (the first of equal maxima); the active
    // count when no row has an entry.
    std::int64_t assignedClusterCount() const;
};

}  // namespace aurivox
