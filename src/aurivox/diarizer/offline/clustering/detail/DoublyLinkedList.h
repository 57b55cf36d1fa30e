#pragma once

#include <cstddef>
#include <vector>

namespace aurivox::detail {

// The active nodes of the centroid linkage, in increasing index order. Every index is in the
// list from the start; a removed node has succ 0, which marks it inactive.
class doubly_linked_list {
public:
    explicit doubly_linked_list(std::size_t size) : succ(size + 1), pred(size + 1) {
        for (std::size_t i = 0; i < size; ++i) {
            succ[i] = i + 1;
            pred[i + 1] = i;
        }
    }

    void remove(std::size_t node) {
        if (node == start) {
            start = succ[node];
        } else {
            succ[pred[node]] = succ[node];
            pred[succ[node]] = pred[node];
        }
        succ[node] = 0;
    }

    bool isInactive(std::size_t node) const { return succ[node] == 0; }

    std::size_t start = 0;
    std::vector<std::size_t> succ;
    std::vector<std::size_t> pred;
};

}  // namespace aurivox::detail
