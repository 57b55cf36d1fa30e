/*
 * Checks the vector routines on short arrays with results worked out by hand, then on what is easy
 * to get wrong: NaN, zero counts, output over input, padded rows and leftover rows in a transpose.
 * Most inputs are exact in binary, so results are compared for equality, and tolerances appear
 * where rounding comes in. Output buffers are often reused or filled with a marker beforehand, so
 * stale or unwritten values show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/accelerate/vDSP.h"

namespace vDSP = platform::accelerate::vDSP;

namespace {

TEST(vDSP, ElementwiseRoutines) {
    const std::vector<float> a{1, -2, 3, 0.5f, 4}, b{2, 3, -1, 4, 0.25f};
    std::vector<float> c(5);
    vDSP::vmul(a.data(), b.data(), c.data(), c.size());
    EXPECT_EQ(c, (std::vector<float>{2, -6, -3, 2, 1}));
    vDSP::vadd(a.data(), b.data(), c.data(), c.size());
    EXPECT_EQ(c, (std::vector<float>{3, 1, 2, 4.5f, 4.25f}));
    vDSP::vsq(a.data(), c.data(), c.size());
    EXPECT_EQ(c, (std::vector<float>{1, 4, 9, 0.25f, 16}));
    // Computes a · s + b, so the first element is 1 · -0.5 + 2 = 1.5.
    vDSP::vsma(a.data(), -0.5f, b.data(), c.data(), c.size());
    EXPECT_EQ(c, (std::vector<float>{1.5f, 4, -2.5f, 3.75f, -1.75f}));
    // Takes a as the real and b as the imaginary parts and gives the squared magnitude: 1 + 4 = 5,
    // then 4 + 9 = 13. No root is taken.
    vDSP::zvmags(a.data(), b.data(), c.data(), c.size());
    EXPECT_EQ(c, (std::vector<float>{5, 13, 10, 16.25f, 16.0625f}));
    vDSP::vsmul(a.data(), 2, c.data(), c.size());
    EXPECT_EQ(c, (std::vector<float>{2, -4, 6, 1, 8}));
    EXPECT_EQ(vDSP::dotpr(a.data(), b.data(), a.size()), 2 - 6 - 3 + 2 + 1);
    EXPECT_EQ(vDSP::dotpr(a.data(), b.data(), 0), 0);
    vDSP::vclr(c.data(), c.size());
    EXPECT_EQ(c, std::vector<float>(5, 0));
}

TEST(vDSP, BlendsClipsAndThresholds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> a{1, -2, 3, 0.5f, nan}, b{2, 3, -1, 4, 1};
    std::vector<float> c(5);
    // Computes a · 2 + b · -0.5: the second element is -4 - 1.5 = -5.5. The count of 4 leaves out
    // the NaN at the end.
    vDSP::vsmsma(a.data(), 2, b.data(), -0.5f, c.data(), 4);
    EXPECT_EQ(std::vector<float>(c.begin(), c.begin() + 4), (std::vector<float>{1, -5.5f, 6.5f, -1}));
    vDSP::vclip(a.data(), -1, 1, c.data(), c.size());
    // A NaN equals nothing, itself included, so the first four are compared as a vector and the
    // last is tested by itself. It has to pass through and not be turned into one of the limits.
    EXPECT_EQ(std::vector<float>(c.begin(), c.begin() + 4), (std::vector<float>{1, -1, 1, 0.5f}));
    EXPECT_TRUE(std::isnan(c[4]));
    // Values below the threshold are raised to it, so -2 and 0.5 both become 0.75, not zero.
    vDSP::vthr(a.data(), 0.75f, c.data(), c.size());
    EXPECT_EQ(std::vector<float>(c.begin(), c.begin() + 4), (std::vector<float>{1, 0.75f, 3, 0.75f}));
    EXPECT_TRUE(std::isnan(c[4]));
    // In place.
    std::vector<float> d = b;
    vDSP::vclip(d.data(), 0, 2.5f, d.data(), d.size());
    EXPECT_EQ(d, (std::vector<float>{2, 2.5f, 0, 2.5f, 1}));
}

TEST(vDSP, InPlaceAndOverlappingMoves) {
    std::vector<float> v{1, 2, 3, 4, 5};
    vDSP::vmul(v.data(), v.data(), v.data(), v.size());
    EXPECT_EQ(v, (std::vector<float>{1, 4, 9, 16, 25}));
    vDSP::mmov(v.data() + 1, v.data(), 4);  // shift left over itself
    EXPECT_EQ(v, (std::vector<float>{4, 9, 16, 25, 25}));
    // Source and destination overlap with the destination ahead. Copying one by one from the front
    // would read values already overwritten and fill the array with 4.
    vDSP::mmov(v.data(), v.data() + 1, 4);  // and right
    EXPECT_EQ(v, (std::vector<float>{4, 4, 9, 16, 25}));
}

TEST(vDSP, MovesStridedRowsIntoDenseOnes) {
    // Three rows of two values out of rows padded to four (the padding is never read into c).
    const std::vector<float> a{1, 2, -1, -1, 3, 4, -1, -1, 5, 6, -1, -1};
    std::vector<float> c(6, 0);
    // After the pointers come columns, rows, source stride and destination stride: two of every
    // four values are taken and packed without gaps.
    vDSP::mmov(a.data(), c.data(), 2, 3, 4, 2);
    EXPECT_EQ(c, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    std::vector<float> wide(9, 0);
    // The other way round, with a destination stride wider than the row: indices 2, 5 and 8 are
    // gaps and keep their zeros.
    vDSP::mmov(c.data(), wide.data(), 2, 3, 2, 3);
    EXPECT_EQ(wide, (std::vector<float>{1, 2, 0, 3, 4, 0, 5, 6, 0}));
    vDSP::mmov(a.data(), wide.data(), 0, 3, 4, 3);  // no columns: nothing moves
    EXPECT_EQ(wide[0], 1);
}

TEST(vDSP, TransposesMatricesOfEveryShape) {
    // Shapes whole in 4 × 4 blocks, with rows or columns left over, thin and empty ones.
    for (const auto& [m, n] : std::vector<std::pair<std::size_t, std::size_t>>{
             {4, 4}, {8, 257}, {257, 8}, {5, 7}, {3, 9}, {1, 6}, {6, 1}, {128, 8}, {0, 5}, {5, 0}}) {
        std::vector<float> a(m * n);
        // Each element has its own value, so one that lands in the wrong place is noticed, and
        // none equals the -1 that marks places never written.
        for (std::size_t k = 0; k < a.size(); ++k) a[k] = static_cast<float>(k) + 0.5f;
        std::vector<float> c(m * n, -1.0f);
        // m and n are the rows and columns of the result, so the source has n rows of m. With 0 on
        // either side the arrays are empty and nothing may be touched.
        vDSP::mtrans(a.data(), c.data(), m, n);
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t j = 0; j < n; ++j) ASSERT_EQ(c[i * n + j], a[j * m + i]) << m << " × " << n << " at " << i << ", " << j;
    }
}

TEST(vDSP, TheRootMeanSquareOfAVector) {
    const std::vector<float> a{3, -4, 0, 0};
    // The root of (9 + 16) / 4 is 2.5. An empty vector gives 0 instead of dividing by zero, and a
    // NaN carries through to the result.
    EXPECT_FLOAT_EQ(vDSP::rmsqv(a.data(), a.size()), 2.5f);
    EXPECT_EQ(vDSP::rmsqv(a.data(), 0), 0.0f);
    const std::vector<float> zeros(1000, 0.0f);
    EXPECT_EQ(vDSP::rmsqv(zeros.data(), zeros.size()), 0.0f);
    const std::vector<float> nan{1, std::numeric_limits<float>::quiet_NaN()};
    EXPECT_TRUE(std::isnan(vDSP::rmsqv(nan.data(), nan.size())));
}

TEST(vDSP, TheMeanSquareOfAVector) {
    const std::vector<float> a{1, -2, 3, -4};
    EXPECT_FLOAT_EQ(vDSP::measqv(a.data(), a.size()), 7.5f);
    EXPECT_EQ(vDSP::measqv(a.data(), 0), 0.0f);
    // Summed in double precision: a long run of small values keeps its mean.
    const std::vector<float> small(1 << 20, 1e-3f);
    // About a million squares of 1e-6 are added, so the sum is a million times larger than each
    // term. The tolerance is one part in a million, which leaves no room for rounding errors to
    // build up.
    EXPECT_NEAR(vDSP::measqv(small.data(), small.size()), 1e-6f, 1e-12f);
}

TEST(vDSP, TheLargestElementTheLowestIndexAmongEqualOnesAndNaNNever) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Of the two 5s the first wins, and a NaN in front is passed over. With nothing but NaN the
    // index is 0, the same as when the first element is the largest, so the index alone does not
    // tell them apart.
    const std::vector<std::pair<std::vector<float>, std::size_t>> cases{
        {{1, 5, 2, 5}, 1}, {{nan, -3, -1}, 2}, {{-2}, 0}, {{nan, nan}, 0}};
    for (const auto& [values, index] : cases) EXPECT_EQ(vDSP::maxvi(values.data(), values.size()).index, index);
    const std::vector<float> a{1, 5, 2};
    EXPECT_EQ(vDSP::maxvi(a.data(), a.size()).value, 5.0f);
    // With no elements the value is minus infinity, which any finite number would exceed.
    EXPECT_EQ(vDSP::maxvi(a.data(), 0).value, -std::numeric_limits<float>::infinity());
}

}  // namespace
