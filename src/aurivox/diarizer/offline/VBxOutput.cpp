/*
 * Counts the clusters of a VBx result by prior weight or by the embeddings they win.
 */
#include "aurivox/diarizer/offline/VBxOutput.h"

#include <set>

namespace aurivox {

std::int64_t VBxOutput::activeClusterCount() const {
    if (pi.empty()) return numClusters;
    std::int64_t count = 0;
    for (const double weight : pi) count += weight > activeClusterEpsilon ? 1 : 0;
    return count;
}

std::int64_t VBxOutput::assignedClusterCount() const {
    std::set<std::size_t> assigned;
    for (const auto& row : gamma) {
        if (row.empty()) continue;
        std::size_t best = 0;
        for (std::size_t column = 1; column < row.size(); ++column) {
            // Rows {0.7, 0.3}, {0.5, 0.5} and {0.1, 0.9} pick columns 0, 0 and 1, which makes two
            // clusters.
            if (row[column] > row[best]) best = column;
        }
        assigned.insert(best);
    }
    if (assigned.empty()) return activeClusterCount();
    return static_cast<std::int64_t>(assigned.size());
}

}  // namespace aurivox
