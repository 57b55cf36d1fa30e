#pragma once

#include <vector>

namespace aurivox::detail {

// A matrix whose rows are each zero outside one run of columns (a filter bank of triangles,
// say), multiplied with vectors without touching the zeros.
//
// The product is taken of `lanes` vectors side by side, one weight times `lanes` values at a
// time: a vector operation, where a single vector's sum is one chain of dependent additions.
// Working through many vectors at once also spreads the cost of each row's loop over them.
class BandedMatrix {
public:
    // The number of vectors apply() multiplies at once.
    static constexpr int lanes = 8;

    BandedMatrix() = default;
    // rows[r][c]; every row has the same length.
    explicit BandedMatrix(const std::vector<std::vector<float>>& rows);

    // y[r × lanes + v] = Σ_c rows[r][c] × x[c × lanes + v] for every row r and vector v: x holds
    // column c of vector v at c × lanes + v, y receives rowCount() × lanes values. Each
    // vector's sums are formed in column order, as the full product forms them.
    void apply(const float* x, float* y) const;
    int rowCount() const { return static_cast<int>(runs_.size()); }

private:
    struct Run {
        int firstColumn = 0;
        int span = 0;         // the row's non-zero columns: firstColumn … firstColumn + span − 1
        int firstWeight = 0;  // where their weights start in weights_
    };

    std::vector<Run> runs_;  // one per row
    std::vector<float> weights_;
};

}  // namespace aurivox::detail
