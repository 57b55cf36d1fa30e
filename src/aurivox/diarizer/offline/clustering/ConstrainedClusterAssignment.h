#pragma once

#include <cstdint>
#include <vector>

namespace aurivox {

// Gives every embedding a cluster such that no two embeddings of one chunk share one: per
// chunk, the assignment of greatest total score (HungarianAssignment::maxScoreAssignment).
class ConstrainedClusterAssignment {
public:
    ConstrainedClusterAssignment() = delete;

    // scores: one row per embedding, one column per cluster (higher is better), rows of equal
    // length; chunkIndices: one per embedding. Each embedding's cluster, or -2 when its chunk
    // holds more embeddings than there are clusters and it was left over.
    static std::vector<std::int64_t> assign(const std::vector<std::vector<double>>& scores,
                                            const std::vector<std::int64_t>& chunkIndices);
};

}  // namespace aurivox
