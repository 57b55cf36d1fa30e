#pragma once

#include <cstdint>
#include <vector>

namespace aurivox::detail {

// Visits the rows (innermost dimension) of two arrays of one shape in row-major order of the
// outer indices, calling body(sourceOffset, destinationOffset) with each row's start in
// elements. The outer index tuple advances like an odometer, the last outer index fastest.
// An empty shape, or one with an extent of 0, has no rows.
template <typename Body>
void forEachRow(const std::vector<std::int64_t>& shape, const std::vector<std::int64_t>& sourceStrides,
                const std::vector<std::int64_t>& destinationStrides, Body&& body) {
    const std::size_t rank = shape.size();
    if (rank == 0) return;
    for (auto extent : shape)
        if (extent <= 0) return;
    std::vector<std::int64_t> index(rank > 1 ? rank - 1 : 0, 0);
    std::int64_t rows = 1;
    for (std::size_t k = 0; k + 1 < rank; ++k) rows *= shape[k];
    for (std::int64_t row = 0; row < rows; ++row) {
        std::int64_t source = 0;
        std::int64_t destination = 0;
        for (std::size_t k = 0; k + 1 < rank; ++k) {
            source += index[k] * sourceStrides[k];
            destination += index[k] * destinationStrides[k];
        }
        body(source, destination);
        for (std::size_t k = index.size(); k-- > 0;) {
            if (++index[k] < shape[k]) break;
            index[k] = 0;
        }
    }
}

}  // namespace aurivox::detail
