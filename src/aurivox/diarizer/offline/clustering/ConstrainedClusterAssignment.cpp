/*
 * Splits the embeddings by chunk index and solves each chunk as its own assignment problem, so a
 * cluster can be taken again in another chunk.
 */
#include "aurivox/diarizer/offline/clustering/ConstrainedClusterAssignment.h"

#include <map>

#include "aurivox/diarizer/HungarianAssignment.h"

namespace aurivox {

std::vector<std::int64_t> ConstrainedClusterAssignment::assign(const std::vector<std::vector<double>>& scores,
                                                               const std::vector<std::int64_t>& chunkIndices) {
    std::vector<std::int64_t> labels(scores.size(), -2);
    std::map<std::int64_t, std::vector<std::size_t>> groups;
    // Embeddings past the end of chunkIndices join no group and keep the -2 set above.
    for (std::size_t i = 0; i < scores.size() && i < chunkIndices.size(); ++i) groups[chunkIndices[i]].push_back(i);
    for (const auto& [chunk, members] : groups) {
        std::vector<std::vector<double>> rows;
        rows.reserve(members.size());
        for (const std::size_t member : members) rows.push_back(scores[member]);
        const auto columns = HungarianAssignment::maxScoreAssignment(rows);
        // Columns come back in member order, so k maps through members to the embedding's own
        // position.
        for (std::size_t k = 0; k < members.size(); ++k) labels[members[k]] = columns[k] == -1 ? -2 : columns[k];
    }
    return labels;
}

}  // namespace aurivox
