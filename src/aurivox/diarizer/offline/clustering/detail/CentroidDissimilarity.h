#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace aurivox::detail {

// A NaN distance inside the centroid linkage.
struct CentroidLinkageNaN : std::runtime_error {
    CentroidLinkageNaN() : std::runtime_error("NaN distance") {}
};

// The active nodes of the centroid linkage as points (leaves from the input, merged nodes as
// the members-weighted mean of their two parts), with their leaf counts. An input point may
// stand for several leaves (a cluster given by its centroid) and then counts as that many.
//
// The points live in one buffer of slots, eight to a block and stored column by column inside
// the block, so that one point's distances to eight stored points are eight independent sums
// running side by side in vector lanes. Every distance is still the squared Euclidean
// distance summed component by component in increasing order with fused multiply-add, so
// each value is the one a plain loop over the pair gives, bit for bit.
//
// Slots hold only active nodes: a merged node takes the slot of one of its parts and the
// last slot fills the other's, so a scan never walks over removed points. Slots are then in
// no particular node order; ties between equal distances go to the lowest node index, as a
// scan in index order would give them.
class CentroidDissimilarity {
public:
    // weights: one leaf count (at least 1) per point, or null for 1 each.
    CentroidDissimilarity(const double* data, const std::size_t* weights, std::size_t n, std::size_t d);

    // For every leaf i ≥ 1, the nearest leaf below it (the lowest index of equal distances)
    // into nearest[i], its squared distance into best[i]. Only before the first merge.
    void initialNeighbours(std::vector<std::size_t>& nearest, std::vector<double>& best);

    // The nearest active node below `node` (the lowest index of equal distances), its squared
    // distance in `best`. At least one active node lies below `node`.
    std::size_t nearestBelow(std::size_t node, double& best);

    // Node k becomes the members-weighted mean of the active nodes a and b, which leave;
    // squaredDistance is their distance as nearestBelow gave it.
    void merge(std::size_t a, std::size_t b, std::size_t k, double squaredDistance);

    // The leaf count of a node.
    std::size_t members(std::size_t node) const { return members_[node]; }

private:
    static constexpr std::size_t lanes = 8;

    double& at(std::size_t slot, std::size_t c) {
        return store_[(slot / lanes) * lanes * d_ + c * lanes + slot % lanes];
    }
    // The node's coordinates into query_.
    void loadQuery(std::size_t node);
    // Distances from query_ to slots [0, count) into distances_ (whole blocks).
    void scan(std::size_t count);
    // nearestBelow for the newest node, with query_ loaded, through the coarse filter.
    std::size_t nearestOfAll(std::size_t node, double& best);
    // The slot's single-precision copy and norm bound, from its exact point.
    void storeCoarse(std::size_t slot);

    // Bound rows: for a few recently made nodes, a lower bound of the true distance (real
    // arithmetic on the stored points) to the point in every used slot; infinity in the
    // node's own slot and in the unused lanes of the last used block. A merge turns
    // the rows of its parts into one for the new node (the centroid identity
    // ‖t − k‖² = (m₁‖t − a‖² + m₂‖t − b‖²) / M − m₁m₂‖a − b‖² / M², the triangle inequality for
    // a part without a row), so the newest node's neighbour is searched exactly only in the
    // blocks whose bound does not already rule it out; a row made looser than that helps is
    // made afresh from the single-precision pass. Only with the coarse copy.
    struct BoundRow {
        std::size_t node = 0;
        std::vector<double> bounds;  // by slot
    };
    BoundRow* rowOf(std::size_t node);
    // A row for `node` (the oldest one's storage once there are enough), entries unset but
    // for infinity past the used slots.
    BoundRow& newRow(std::size_t node);
    void dropRow(std::size_t node);
    // The rows' part of merge(): before the points change.
    void mergeRows(std::size_t a, std::size_t b, std::size_t k, double squaredDistance);

    const double* data_;  // the leaves, row-major
    std::size_t n_;
    std::size_t d_;
    std::vector<double> store_;          // blocks of `lanes` slots, component-major inside
    std::vector<std::size_t> slotNode_;  // the node in each used slot
    std::vector<std::size_t> nodeSlot_;  // the slot of each active node
    std::vector<std::size_t> members_;   // leaf count of each node
    std::size_t used_;                   // slots in use: the active nodes
    std::size_t newest_ = 0;              // the last merged node, 0 before any merge
    std::vector<double> query_;
    std::vector<double> distances_;
    // The coarse filter: every slot in single precision (same layout) with an upper bound of
    // its norm; empty when single precision cannot hold the input.
    std::vector<float> coarse_;
    std::vector<double> norms_;
    std::vector<float> coarseQuery_;
    std::vector<float> coarseDistances_;
    std::vector<BoundRow> rows_;  // most recent last
    std::vector<double> rowScratch_;
    std::vector<std::size_t> open_;  // blocks a search must compute exactly
    std::vector<double> blockMinima_;  // the smallest bound of each block
};

}  // namespace aurivox::detail
