#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "platform/foundation/OSSignposter.h"

namespace aurivox {

// The warm start of the offline clustering: L2-normalised embeddings, a centroid-linkage
// dendrogram (fastcluster_compute_centroid_linkage), cut top-down at a distance threshold
// into dense labels numbered by first appearance. A value with no shared state; runs on the
// caller's thread.
//
// An exact centroid linkage does quadratic work on embeddings (those of one voice all lie
// about equally far apart, so no bound spares their distances). Up to exactLinkageLimit
// embeddings it is done all the same; a longer recording is clustered in levels instead. Its
// embeddings, in the order given (the order of the windows), are split into consecutive
// blocks of equal size, at most exactLinkageLimit each; each block gets the exact linkage and
// the cut. The clusters of all blocks are then linked as one point each, the centroid of
// their embeddings weighted by their count, and cut at the same threshold: centroid linkage
// resumed from the blocks' clusters, so the result is still a grouping of the embeddings.
// While the clusters are still too many for one linkage they go through another level of
// blocks, as long as each level at least halves their number; otherwise they get one exact
// linkage of them all. Linear in the number of embeddings while the blocks leave a bounded
// number of clusters each.
struct AHCClustering {
    AppLogger logger;
    platform::foundation::OSSignposter signposter;

    // The most embeddings clustered by one exact linkage of them all, and the most in a block
    // of a longer recording: about an hour of a meeting at a window every 2 s with one or two
    // voices in each.
    static constexpr std::size_t exactLinkageLimit = 4096;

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
    // Rows [from, to) of the points to cluster, row-major, valid until the next call.
    using RowSource = std::function<const double*(std::size_t from, std::size_t to)>;
    // Rows [from, to) of the embeddings normalised into `out`.
    static void normalizeRows(const std::vector<std::vector<double>>& embeddings, std::size_t from, std::size_t to,
                              std::size_t dimension, double* out);
    // Labels (dense, not renumbered) of `count` points of `dimension` values, each standing
    // for weights[i] embeddings (1 each when `weights` is null): the exact linkage and cut up
    // to `limit` points, the levels of blocks above it. A failed linkage returns its status
    // and leaves `labels` unset.
    static std::int32_t clusterInBlocks(const RowSource& rows, const std::size_t* weights, std::size_t count,
                                        std::size_t dimension, double cut, std::size_t limit,
                                        std::vector<std::int64_t>& labels);
};

}  // namespace aurivox
