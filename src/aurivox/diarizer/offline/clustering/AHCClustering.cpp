/*
 * Groups embeddings by centroid linkage of their unit-length rows and cuts the merge tree at a
 * distance threshold. cluster picks the route by count: a small input is normalised whole, linked
 * once and cut by assignmentsFromDendrogram; a large one goes to clusterInBlocks, which calls
 * itself on the blocks and then on the clusters they gave. Rows reach the recursion through a
 * callback, so each level can supply points from its own buffer. Both routes renumber their labels
 * at the end and fall back on one cluster per embedding when a linkage fails.
 */
#include "aurivox/diarizer/offline/clustering/AHCClustering.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "aurivox/diarizer/offline/clustering/FastClusterWrapper.h"
#include "platform/foundation/DecimalText.h"

namespace aurivox {
namespace {

constexpr const char* ahcClusteringIntervalName = "Agglomerative Hierarchical Clustering";

// These labels already count up by first appearance, so they need no remapClusterIds.
std::vector<std::int64_t> singletons(std::size_t count) {
    std::vector<std::int64_t> labels(count);
    for (std::size_t i = 0; i < count; ++i) labels[i] = static_cast<std::int64_t>(i);
    return labels;
}

}  // namespace

AHCClustering::AHCClustering(AppLogger logger)
    : logger(std::move(logger)),
      signposter(AppLogger::defaultSubsystem(), std::string(platform::foundation::OSSignposter::pointsOfInterest)) {}

std::vector<double> AHCClustering::normalizeFeatures(const std::vector<std::vector<double>>& embeddings,
                                                     std::size_t dimension) {
    std::vector<double> flat(embeddings.size() * dimension, 0.0);
    normalizeRows(embeddings, 0, embeddings.size(), dimension, flat.data());
    return flat;
}

// Output rows are placed relative to `from`, so `out` needs room for (to - from) × dimension
// values. No input row may be shorter than `dimension`, as its length is not checked. A row (3, 4)
// has dot 25 and scale 0.2 and becomes (0.6, 0.8).
void AHCClustering::normalizeRows(const std::vector<std::vector<double>>& embeddings, std::size_t from, std::size_t to,
                                  std::size_t dimension, double* out) {
    for (std::size_t row = from; row < to; ++row) {
        const auto& values = embeddings[row];
        double dot = 0;
        for (std::size_t c = 0; c < dimension; ++c) dot += values[c] * values[c];
        const double scale = dot > 0 ? 1 / std::sqrt(dot) : 0;  // a zero row stays zero
        for (std::size_t c = 0; c < dimension; ++c) out[(row - from) * dimension + c] = values[c] * scale;
    }
}

double AHCClustering::clampDistanceThreshold(double threshold) const {
    // NaN is tested first because both range comparisons below are false for it and would let it
    // through. A cut of 0 still accepts merges at height 0, such as those of identical rows.
    if (std::isnan(threshold)) {
        logger.warning("Clustering threshold is NaN; disabling AHC merging");
        return 0;
    }
    if (threshold < 0 || threshold > 2) {
        // Rows are unit vectors, so every centroid distance lies in [0, 2].
        logger.warning("Clustering threshold " + platform::foundation::decimalText(threshold) +
                       " outside [0, 2]; clamping");
        return threshold < 0 ? 0 : 2;
    }
    return threshold;
}

std::vector<std::int64_t> AHCClustering::cluster(const std::vector<std::vector<double>>& embeddingFeatures,
                                                 double threshold) const {
    const std::size_t count = embeddingFeatures.size();
    if (count == 0) return {};
    // Embeddings without values cannot be told apart, so they all share label 0.
    if (embeddingFeatures.front().empty()) return std::vector<std::int64_t>(count, 0);
    if (count == 1) return {0};

    // Each return below has to be preceded by its own endInterval; a new early return needs one
    // too.
    const auto interval = signposter.beginInterval(ahcClusteringIntervalName);
    const std::size_t dimension = embeddingFeatures.front().size();
    if (count > exactLinkageLimit) {
        const double cut = clampDistanceThreshold(threshold);
        // A block at a time, normalised into one buffer: a copy of all rows would be one more
        // pass over fresh memory as large as the input.
        std::vector<double> buffer(exactLinkageLimit * dimension);
        // Each call overwrites the buffer, which works because clusterInBlocks is done with a
        // block's points before it asks for the next. The count is above the limit here, so no
        // request exceeds the rows the buffer holds.
        const RowSource rows = [&](std::size_t from, std::size_t to) {
            normalizeRows(embeddingFeatures, from, to, dimension, buffer.data());
            return static_cast<const double*>(buffer.data());
        };
        std::vector<std::int64_t> labels;
        const std::int32_t status = clusterInBlocks(rows, nullptr, count, dimension, cut, exactLinkageLimit, labels);
        signposter.endInterval(ahcClusteringIntervalName, interval);
        if (status != fastclusterSuccess) {
            logger.error("fastcluster failed with status " + std::to_string(status));
            return singletons(count);
        }
        return remapClusterIds(labels);
    }
    const auto flat = normalizeFeatures(embeddingFeatures, dimension);
    // Joining n leaves takes n - 1 merges, each written as four values.
    std::vector<double> dendrogram(4 * (count - 1), 0.0);
    const std::int32_t status =
        fastcluster_compute_centroid_linkage(flat.data(), count, dimension, dendrogram.data(), dendrogram.size());
    if (status != fastclusterSuccess) {
        logger.error("fastcluster failed with status " + std::to_string(status));
        signposter.endInterval(ahcClusteringIntervalName, interval);
        return singletons(count);
    }
    const double cut = clampDistanceThreshold(threshold);
    auto labels = remapClusterIds(assignmentsFromDendrogram(dendrogram, static_cast<std::int64_t>(count), cut));
    signposter.endInterval(ahcClusteringIntervalName, interval);
    return labels;
}

// Recurses on each block, which fits `limit` and so gets an exact linkage at once, and then on the
// groups the blocks produced. That second call has at most half as many points or a limit equal to
// their number, so the recursion ends.
std::int32_t AHCClustering::clusterInBlocks(const RowSource& rows, const std::size_t* weights, std::size_t count,
                                            std::size_t dimension, double cut, std::size_t limit,
                                            std::vector<std::int64_t>& labels) {
    if (count <= limit) {
        // One point is a normal case here, when all blocks merge into a single group. Linkage
        // needs a pair, and for a count of 0 the size 4 × (count - 1) would wrap around.
        if (count < 2) {
            labels.assign(count, 0);
            return fastclusterSuccess;
        }
        const double* points = rows(0, count);
        std::vector<double> dendrogram(4 * (count - 1), 0.0);
        const std::int32_t status =
            weights ? fastcluster_compute_weighted_centroid_linkage(points, weights, count, dimension,
                                                                    dendrogram.data(), dendrogram.size())
                    : fastcluster_compute_centroid_linkage(points, count, dimension, dendrogram.data(),
                                                           dendrogram.size());
        if (status != fastclusterSuccess) return status;
        labels = assignmentsFromDendrogram(dendrogram, static_cast<std::int64_t>(count), cut);
        return fastclusterSuccess;
    }

    // Blocks of equal size (to within one), each clustered on its own; every cluster of every
    // block becomes one group, its centroid the weighted mean of its points.
    const std::size_t blocks = (count + limit - 1) / limit;
    std::vector<std::size_t> groupOf(count);
    std::vector<double> sums;
    std::vector<std::size_t> groupWeights;
    for (std::size_t block = 0; block < blocks; ++block) {
        // 10000 points with a limit of 4096 make 3 blocks: [0, 3333), [3333, 6666) and [6666,
        // 10000). Multiplying before dividing spreads the remainder and leaves no gap between
        // blocks.
        const std::size_t from = block * count / blocks, to = (block + 1) * count / blocks;
        const double* points = rows(from, to);
        const RowSource blockRows = [&](std::size_t first, std::size_t) { return points + first * dimension; };
        std::vector<std::int64_t> blockLabels;
        const std::int32_t status = clusterInBlocks(blockRows, weights ? weights + from : nullptr, to - from,
                                                    dimension, cut, limit, blockLabels);
        if (status != fastclusterSuccess) return status;
        // Labels restart at 0 in each block, so they are shifted past the groups found so far:
        // after 5 groups, label 2 becomes group 7.
        const std::size_t base = groupWeights.size();
        for (std::size_t i = from; i < to; ++i) {
            const std::size_t group = base + static_cast<std::size_t>(blockLabels[i - from]);
            // Labels are dense but can appear in any order, so the arrays grow to the highest one
            // seen. Any entry skipped now gets its points later in the block, so no weight is
            // still 0 at the division below.
            if (group >= groupWeights.size()) {
                groupWeights.resize(group + 1, 0);
                sums.resize((group + 1) * dimension, 0.0);
            }
            const std::size_t weight = weights ? weights[i] : 1;
            const double* point = points + (i - from) * dimension;
            groupOf[i] = group;
            groupWeights[group] += weight;
            for (std::size_t c = 0; c < dimension; ++c)
                sums[group * dimension + c] += static_cast<double>(weight) * point[c];
        }
    }
    const std::size_t groups = groupWeights.size();
    // Points 0.2 with weight 3 and 0.6 with weight 1 give 1.2 / 4 = 0.3. The means are not scaled
    // back to unit length, since centroid linkage compares plain means.
    for (std::size_t group = 0; group < groups; ++group) {
        for (std::size_t c = 0; c < dimension; ++c)
            sums[group * dimension + c] /= static_cast<double>(groupWeights[group]);
    }

    // The groups in another level of blocks while that still halves their number each time;
    // when the blocks merged too little for that, one exact linkage of all groups.
    const RowSource groupRows = [&](std::size_t first, std::size_t) {
        return static_cast<const double*>(sums.data() + first * dimension);
    };
    std::vector<std::int64_t> groupLabels;
    // If 10000 points leave 4500 groups, the limit stays and they go through two blocks. If they
    // leave 6000, the limit rises to 6000 and the next call links them all at once.
    const std::size_t nextLimit = 2 * groups <= count ? limit : groups;
    const std::int32_t status =
        clusterInBlocks(groupRows, groupWeights.data(), groups, dimension, cut, nextLimit, groupLabels);
    if (status != fastclusterSuccess) return status;
    labels.resize(count);
    for (std::size_t i = 0; i < count; ++i) labels[i] = groupLabels[groupOf[i]];
    return fastclusterSuccess;
}

std::vector<std::int64_t> AHCClustering::assignmentsFromDendrogram(const std::vector<double>& dendrogram,
                                                                   std::int64_t count, double distanceThreshold) {
    if (count < 1) return {};
    if (count == 1) return {0};
    const auto n = static_cast<std::size_t>(count);
    // Leaves are nodes 0 to n - 1 and merge s is node n + s, so the root is the last node. Three
    // leaves give merges 3 and 4, with 4 the root.
    const std::size_t nodes = 2 * n - 1;
    std::vector<std::int64_t> left(nodes, -1), right(nodes, -1);
    std::vector<double> height(nodes, 0.0);
    // The size test keeps a dendrogram that is too short from being read past its end; merges
    // without a row keep -1 as children.
    for (std::size_t s = 0; s + 1 < n && 4 * s + 3 < dendrogram.size(); ++s) {
        left[n + s] = static_cast<std::int64_t>(dendrogram[4 * s]);
        right[n + s] = static_cast<std::int64_t>(dendrogram[4 * s + 1]);
        height[n + s] = dendrogram[4 * s + 2];
    }

    std::vector<std::int64_t> labels(n, -1);
    std::int64_t next = 0;
    auto labelSubtree = [&](std::int64_t root) {
        // An explicit stack, because a tree that adds one leaf per merge is as deep as the number
        // of leaves and could exhaust the call stack.
        std::vector<std::int64_t> walk{root};
        while (!walk.empty()) {
            const std::int64_t node = walk.back();
            walk.pop_back();
            if (node < 0) continue;
            if (node < count) {
                labels[static_cast<std::size_t>(node)] = next;
                continue;
            }
            walk.push_back(right[static_cast<std::size_t>(node)]);
            walk.push_back(left[static_cast<std::size_t>(node)]);
        }
        ++next;
    };

    // Say node 3 joins leaves 0 and 1 at 0.3 and node 4 joins leaf 2 (left) and node 3 (right) at
    // 0.9. With a threshold of 0.5 node 4 is split, node 3 gives leaves 0 and 1 label 0, and leaf
    // 2 gets label 1.
    std::vector<std::int64_t> stack{static_cast<std::int64_t>(nodes - 1)};
    while (!stack.empty()) {
        const std::int64_t node = stack.back();
        stack.pop_back();
        if (node < 0 || node >= static_cast<std::int64_t>(nodes)) continue;
        if (node >= count) {
            const auto index = static_cast<std::size_t>(node);
            // Centroid linkage can place a merge lower than one of its children, so testing from
            // the root down gives a different result from testing each merge alone.
            if (height[index] <= distanceThreshold) {  // a NaN height never qualifies
                labelSubtree(node);
            } else {
                // The right child is pushed last and so visited first; labels therefore do not
                // follow the order of the leaves.
                if (left[index] >= 0) stack.push_back(left[index]);
                if (right[index] >= 0) stack.push_back(right[index]);
            }
        } else if (labels[static_cast<std::size_t>(node)] < 0) {
            labels[static_cast<std::size_t>(node)] = next++;
        }
    }
    // Leaves the walk did not reach, for example below a merge without a row, become clusters of
    // their own, so no -1 is returned.
    for (auto& label : labels) {
        if (label < 0) label = next++;
    }
    return labels;
}

std::vector<std::int64_t> AHCClustering::remapClusterIds(const std::vector<std::int64_t>& labels) {
    std::map<std::int64_t, std::int64_t> renumbered;
    std::vector<std::int64_t> result;
    result.reserve(labels.size());
    for (const std::int64_t label : labels) {
        // The size is taken before the insertion, so a new label gets the next free number, while
        // a known one keeps its entry: 5, 2, 5, 0 becomes 0, 1, 0, 2.
        const auto [entry, added] = renumbered.emplace(label, static_cast<std::int64_t>(renumbered.size()));
        result.push_back(entry->second);
    }
    return result;
}

}  // namespace aurivox
