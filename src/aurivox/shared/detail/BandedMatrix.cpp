#include "aurivox/shared/detail/BandedMatrix.h"

#include <cstring>

namespace aurivox::detail {

namespace {

// The lanes of one column as one vector (two halves where the unit is narrower). Written out
// rather than left to the compiler, which would otherwise vectorise across rows instead.
using Lanes = float __attribute__((vector_size(BandedMatrix::lanes * sizeof(float))));

}  // namespace

BandedMatrix::BandedMatrix(const std::vector<std::vector<float>>& rows) {
    for (const auto& values : rows) {
        std::size_t first = 0, end = values.size();
        while (first < end && values[first] == 0) ++first;
        while (end > first && values[end - 1] == 0) --end;
        runs_.push_back(Run{static_cast<int>(first), static_cast<int>(end - first), static_cast<int>(weights_.size())});
        weights_.insert(weights_.end(), values.begin() + static_cast<std::ptrdiff_t>(first),
                        values.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

// Built for AVX2 (the eight lanes of a column are one vector) and for the baseline, chosen when
// the program loads. Neither uses fused multiply-adds, so both give the same sums.
__attribute__((target_clones("avx2", "default"))) void BandedMatrix::apply(const float* x, float* y) const {
    for (const Run& run : runs_) {
        const float* w = weights_.data() + run.firstWeight;
        const float* v = x + static_cast<std::ptrdiff_t>(run.firstColumn) * lanes;
        Lanes sum = {};
        for (int k = 0; k < run.span; ++k) {
            Lanes column;
            std::memcpy(&column, v + k * lanes, sizeof column);
            sum += w[k] * column;
        }
        std::memcpy(y, &sum, sizeof sum);
        y += lanes;
    }
}

}  // namespace aurivox::detail
