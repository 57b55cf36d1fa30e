/*
 * Builds a centroid-linkage dendrogram from raw buffers and turns failures into status codes. Both
 * exported functions hand over to checkedLinkage, which validates the arguments in a fixed order
 * and then runs centroidLinkage inside a catch-all. That one repeatedly takes the closest pair
 * from a heap, merges it into a node with a fresh index, and writes the output rows after the last
 * merge, so out stays untouched if the merge loop throws.
 */
#include "aurivox/diarizer/offline/clustering/FastClusterWrapper.h"

#include <cmath>
#include <exception>
#include <new>
#include <vector>

#include "aurivox/diarizer/offline/clustering/detail/BinaryMinHeap.h"
#include "aurivox/diarizer/offline/clustering/detail/CentroidDissimilarity.h"
#include "aurivox/diarizer/offline/clustering/detail/DoublyLinkedList.h"

namespace {

using aurivox::detail::binary_min_heap;
using aurivox::detail::CentroidDissimilarity;
using aurivox::detail::doubly_linked_list;

struct Merge {
    std::size_t a;
    std::size_t b;
    double squaredDistance;
};

// Needs n of at least 2, which checkedLinkage ensures by returning early for 0 and 1.
void centroidLinkage(const double* data, const std::size_t* weights, std::size_t n, std::size_t d, double* out) {
    CentroidDissimilarity dist(data, weights, n, d);
    std::vector<Merge> merges;
    merges.reserve(n - 1);
    // Slots for nodes 0 to 2 * n - 3; the root, 2 * n - 2, needs no neighbour.
    std::vector<std::size_t> nn(2 * n - 2, 0);
    std::vector<double> mindist(2 * n - 2, 0.0);
    doubly_linked_list active(2 * n - 1);

    // Initial neighbours: every leaf's nearest leaf below it.
    dist.initialNeighbours(nn, mindist);

    binary_min_heap heap(mindist, n - 1, 2 * n - 2);

    for (std::size_t k = n; k <= 2 * n - 2; ++k) {
        std::size_t idx1 = heap.top();
        // Neighbours are searched among lower indices and new nodes get higher ones, so a stale
        // entry's true distance can only be larger. Once the top's neighbour is still active, its
        // distance is the smallest left.
        while (active.isInactive(nn[idx1])) {
            double best;
            nn[idx1] = dist.nearestBelow(idx1, best);
            mindist[idx1] = best;  // a lower bound that only grows
            heap.siftDownNode(idx1);
            idx1 = heap.top();
        }
        const std::size_t idx2 = nn[idx1];
        active.remove(idx1);
        active.remove(idx2);
        merges.push_back({idx1, idx2, mindist[idx1]});

        // The root has no slot in nn or mindist, so the last merge must stop here.
        if (k == 2 * n - 2) break;
        dist.merge(idx1, idx2, k, mindist[idx1]);
        double best;
        nn[k] = dist.nearestBelow(k, best);
        // idx2 below the new start means it was the old start, never in the heap; the new
        // start has nothing below it any more and leaves the heap instead.
        heap.remove(idx2 < active.start ? active.start : idx2);
        heap.replace(idx1, k, best);
    }

    for (std::size_t s = 0; s < merges.size(); ++s) {
        const Merge& merge = merges[s];
        const std::size_t low = merge.a < merge.b ? merge.a : merge.b;
        const std::size_t high = merge.a < merge.b ? merge.b : merge.a;
        // Counts of merged nodes are read from rows already written, which works because a node is
        // made before it is merged: with n = 4, node 5 takes its count from out[7].
        auto size = [&](std::size_t node) {
            return node < n ? static_cast<double>(dist.members(node)) : out[(node - n) * 4 + 3];
        };
        out[s * 4 + 0] = static_cast<double>(low);
        out[s * 4 + 1] = static_cast<double>(high);
        out[s * 4 + 2] = std::sqrt(merge.squaredDistance);
        out[s * 4 + 3] = size(merge.a) + size(merge.b);
    }
}

}  // namespace

namespace {

std::int32_t checkedLinkage(const double* data, const std::size_t* weights, std::size_t n, std::size_t d, double* out,
                            std::size_t outCount) noexcept {
    constexpr std::size_t limit = std::size_t(1) << 31;
    if (data == nullptr || out == nullptr) return fastclusterInvalidArgument;
    if (n == 0) return fastclusterSuccess;
    if (d == 0) return fastclusterInvalidArgument;
    if (n >= limit || d >= limit) return fastclusterSizeTooLarge;
    // n is at least 1 here, so 4 * n - 4 cannot wrap; 3 points need 8 doubles.
    if (outCount < 4 * n - 4) return fastclusterOutputTooSmall;
    if (weights) {
        for (std::size_t i = 0; i < n; ++i) {
            if (weights[i] == 0 || weights[i] >= limit) return fastclusterInvalidArgument;
        }
    }
    if (n == 1) return fastclusterSuccess;
    try {
        centroidLinkage(data, weights, n, d, out);
        return fastclusterSuccess;
    } catch (const std::bad_alloc&) {
        return fastclusterOutOfMemory;
    } catch (const std::exception&) {
        return fastclusterComputationFailed;
    } catch (...) {
        return fastclusterUnknownFailure;
    }
}

}  // namespace

extern "C" std::int32_t fastcluster_compute_centroid_linkage(const double* data, std::size_t n, std::size_t d,
                                                             double* out, std::size_t outCount) noexcept {
    return checkedLinkage(data, nullptr, n, d, out, outCount);
}

extern "C" std::int32_t fastcluster_compute_weighted_centroid_linkage(const double* data, const std::size_t* weights,
                                                                      std::size_t n, std::size_t d, double* out,
                                                                      std::size_t outCount) noexcept {
    // checkedLinkage reads null weights as an unweighted run, so they must be refused before it.
    if (weights == nullptr) return fastclusterInvalidArgument;
    return checkedLinkage(data, weights, n, d, out, outCount);
}
