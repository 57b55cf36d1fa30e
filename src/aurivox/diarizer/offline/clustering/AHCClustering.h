#pragma once

#include <cstdint>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "platform/foundation/OSSignposter.h"

namespace aurivox {

// The warm start of the offline clustering: L2-normalised embeddings, a centroid-linkage
// dendrogram (fastcluster_compute_centroid_linkage), cut top-down at a distance threshold
// into dense labels numbered by first appearance. A value with no shared state; runs on the
// caller's thread.
struct AHCClustering {
    AppLogger logger;
    platform::foundation::OSSignposter signposter;

    explicit AHCClustering(AppLogger logger);

    // One label per embedding (all of the first one's length). A threshold outside [0, 2] is
    // clamped and a NaN one disables merging, each with a warning; a failed linkage leaves
    // every embedding its own cluster (logged as an error).
    std::vector<std::int64_t> cluster(const std::vector<std::vector<double>>& embeddingFeatures,
                                      double threshold) const;

    // The top-down cut of a dendrogram of `count` leaves (rows as the linkage writes them):
    // the first node from the root whose height is within the threshold becomes one cluster,
    // whatever lies below it. Labels in discovery order, not yet renumbered.
    static std::vector<std::int64_t> assignmentsFromDendrogram(const std::vector<double>& dendrogram,
                                                               std::int64_t count, double distanceThreshold);
    // Renumbers labels by first appearance.
    static std::vector<std::int64_t> remapClusterIds(const std::vector<std::int64_t>& labels);

private:
    static std::vector<double> normalizeFeatures(const std::vector<std::vector<double>>& embeddings,
                                                 std::size_t dimension);
    double clampDistanceThreshold(double threshold) const;
};

}  // namespace aurivox
