#pragma once

#include <cstddef>
#include <cstdint>

// Centroid-linkage agglomerative clustering of vector data behind a flat function interface:
// raw buffers and sizes in, a status out, and no exception ever crosses it.
//
// Müllner's generic algorithm ("Modern hierarchical, agglomerative clustering algorithms",
// 2011) in the variant that gives every merged node a new index: a min-heap of lower bounds
// on each node's nearest-neighbour distance, refreshed lazily when the stored neighbour has
// been merged away. O(n² d) for the initial neighbours plus the merge loop; memory O(n d)
// (no n × n distance matrix). Reentrant: all storage is local to the call.
extern "C" {

enum FastclusterStatus : std::int32_t {
    fastclusterSuccess = 0,            // also for n = 0 and n = 1, where nothing is written
    fastclusterInvalidArgument = 1,    // data or out missing, or d = 0
    fastclusterSizeTooLarge = 2,       // n or d is 2^31 or more
    fastclusterOutputTooSmall = 3,     // outCount below 4 (n − 1)
    fastclusterOutOfMemory = 4,
    fastclusterComputationFailed = 5,  // a NaN distance, or another standard failure
    fastclusterUnknownFailure = 255,
};

// data: n rows of d doubles, row-major. On success out[0 .. 4(n − 1)) holds the dendrogram,
// one row of four values per merge in the order the merges happen (leaves are 0 … n − 1, the
// node made by merge s is n + s): the smaller and the larger merged node index, the
// Euclidean distance between the two clusters' centroids, and the new cluster's leaf count.
// Centroid linkage is not monotone: a later row may carry a smaller distance.
std::int32_t fastcluster_compute_centroid_linkage(const double* data, std::size_t n, std::size_t d, double* out,
                                                  std::size_t outCount) noexcept;

// The same linkage started from clusters already formed: point i is the centroid of
// weights[i] leaves (each at least 1 and below 2^31), so a merged centroid is the mean
// weighted by those counts and a row's fourth value is the total count. With every weight 1
// it gives the rows above. Missing weights are status 1, as missing data are; a weight out of
// range is status 1 too, checked after the output capacity.
std::int32_t fastcluster_compute_weighted_centroid_linkage(const double* data, const std::size_t* weights,
                                                           std::size_t n, std::size_t d, double* out,
                                                           std::size_t outCount) noexcept;
}
