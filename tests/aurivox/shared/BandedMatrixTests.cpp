#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "aurivox/shared/detail/BandedMatrix.h"

using aurivox::detail::BandedMatrix;

namespace {

constexpr int columns = 64;

// Rows with runs of 0 … 40 columns at varying places (longer than the fixed-length loops
// too), in a shuffled order.
std::vector<std::vector<float>> bandedRows(std::mt19937& generator) {
    std::uniform_real_distribution<float> value(0.1f, 2.0f);
    std::vector<std::vector<float>> rows;
    for (int span = 0; span <= 40; ++span)
        for (int copy = 0; copy < 2; ++copy) {
            std::vector<float> row(columns, 0.0f);
            const int first = (span * 7 + copy * 13) % (columns - span + 1);
            for (int c = first; c < first + span; ++c) row[static_cast<std::size_t>(c)] = value(generator);
            rows.push_back(row);
        }
    std::shuffle(rows.begin(), rows.end(), generator);
    return rows;
}

TEST(BandedMatrix, GivesEachVectorTheFullProductForRunsOfEveryLength) {
    std::mt19937 generator(5);
    const auto rows = bandedRows(generator);
    const BandedMatrix matrix(rows);
    EXPECT_EQ(matrix.rowCount(), static_cast<int>(rows.size()));

    // Column c of vector v at c × lanes + v.
    constexpr auto lanes = static_cast<std::size_t>(BandedMatrix::lanes);
    std::uniform_real_distribution<float> value(0.1f, 2.0f);
    std::vector<float> x(columns * lanes);
    for (auto& v : x) v = value(generator);
    std::vector<float> y(rows.size() * lanes, -1.0f);
    matrix.apply(x.data(), y.data());
    for (std::size_t v = 0; v < lanes; ++v)
        for (std::size_t r = 0; r < rows.size(); ++r) {
            float expected = 0;
            for (std::size_t c = 0; c < columns; ++c) expected += rows[r][c] * x[c * lanes + v];
            // the same sums in the same order
            ASSERT_EQ(y[r * lanes + v], expected) << "row " << r << ", vector " << v;
        }
}

}  // namespace
