#pragma once

#include <vector>

namespace aurivox::detail {

// A matrix whose rows are each zero outside one run of columns (a filter bank of triangles,
// say), multiplied with vectors without touching the zeros.
//
// Rows are grouped by the length of their run, and each group runs a loop of fixed length:
// the same products and sums (in column order) as the full product, without the branch
// mispredictions that rows of ever-changing length cost, which would otherwise take longer
// than the products themselves for short runs.
class BandedMatrix {
public:
    BandedMatrix() = default;
    // rows[r][c]; every row has the same length.
    explicit BandedMatrix(const std::vector<std::vector<float>>& rows);

    // y[r] = Σ_c rows[r][c] × x[c], for every row (y holds rowCount() values).
    void apply(const float* x, float* y) const;
    int rowCount() const { return rows_; }

private:
    struct Group {
        int span = 0;                // columns per row in this group
        std::vector<int> row;        // which rows
        std::vector<int> firstColumn;
        std::vector<float> weights;  // span values per row, row after row
    };

    int rows_ = 0;
    std::vector<Group> groups_;
};

}  // namespace aurivox::detail
