#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace aurivox::detail {

// A binary min-heap of node indices whose keys live in an external array (keys[node]); I maps
// positions to nodes and R nodes to positions. Comparisons are strict, so equal keys never
// move past each other.
class binary_min_heap {
public:
    // Nodes 1 … count in positions 0 … count − 1, heapified; R has room for `nodes` indices.
    binary_min_heap(std::vector<double>& keys, std::size_t count, std::size_t nodes)
        : keys_(keys), I(count), R(nodes), size_(count) {
        for (std::size_t p = 0; p < count; ++p) {
            I[p] = p + 1;
            R[p + 1] = p;
        }
        for (std::size_t p = size_ / 2; p-- > 0;) siftDown(p);
    }

    std::size_t top() const { return I[0]; }
    std::size_t size() const { return size_; }

    void siftDownNode(std::size_t node) { siftDown(R[node]); }

    void remove(std::size_t node) {
        const std::size_t position = R[node];
        --size_;
        if (position == size_) return;
        I[position] = I[size_];
        R[I[position]] = position;
        if (key(position) <= keys_[node]) {
            siftUp(position);
        } else {
            siftDown(position);
        }
    }

    // `replacement` takes old's position with the given key.
    void replace(std::size_t old, std::size_t replacement, double newKey) {
        const std::size_t position = R[old];
        I[position] = replacement;
        R[replacement] = position;
        const double oldKey = keys_[old];
        keys_[replacement] = newKey;
        if (newKey <= oldKey) {
            siftUp(position);
        } else {
            siftDown(position);
        }
    }

private:
    double key(std::size_t position) const { return keys_[I[position]]; }

    void swap(std::size_t a, std::size_t b) {
        std::swap(I[a], I[b]);
        R[I[a]] = a;
        R[I[b]] = b;
    }

    void siftUp(std::size_t position) {
        while (position > 0) {
            const std::size_t parent = (position - 1) / 2;
            if (!(key(position) < key(parent))) return;
            swap(position, parent);
            position = parent;
        }
    }

    void siftDown(std::size_t position) {
        for (;;) {
            const std::size_t left = 2 * position + 1;
            if (left >= size_) return;
            const std::size_t right = left + 1;
            std::size_t child;
            if (key(left) >= key(position)) {
                if (right < size_ && key(right) < key(position)) {
                    child = right;
                } else {
                    return;
                }
            } else {
                child = right < size_ && key(right) < key(left) ? right : left;
            }
            swap(position, child);
            position = child;
        }
    }

    std::vector<double>& keys_;
    std::vector<std::size_t> I;
    std::vector<std::size_t> R;
    std::size_t size_;
};

}  // namespace aurivox::detail
