/*
 * Checks the matrix and vector routines against results worked out by hand or by a plain triple
 * loop. Matrices are row-major with a stride that may exceed the row's length, and the values in
 * the gaps are compared as well, so a write outside the result is noticed. The random input comes
 * from fixed seeds, which makes a failure repeatable.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/accelerate/BLAS.h"

namespace BLAS = platform::accelerate::BLAS;
using BLAS::Transpose;

namespace {

// The same seed gives the same values on each call. The callers pass a different seed per matrix,
// so mixing up two operands changes the result.
std::vector<double> noise(std::size_t n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(-1, 1);
    std::vector<double> v(n);
    for (auto& x : v) x = uniform(generator);
    return v;
}

// Element (i, j) of op(M) for a row-major matrix with row stride ld.
double at(const std::vector<double>& m, std::size_t ld, Transpose t, std::size_t i, std::size_t j) {
    return t == Transpose::none ? m[i * ld + j] : m[j * ld + i];
}

// m and n are the rows and columns of the result and k is the length summed over: op(A) is m × k
// and op(B) is k × n, whatever the stored shapes are.
struct GemmCase {
    Transpose ta, tb;
    std::size_t m, n, k;
};

class Gemm : public ::testing::TestWithParam<GemmCase> {};

// The same product is computed in double and single precision from the same numbers and compared
// with alpha · op(A) · op(B) + beta · C, element by element.
TEST_P(Gemm, DoubleAndSingleMatchTheTextbookProductWithPaddedRows) {
    const auto [ta, tb, m, n, k] = GetParam();
    // Stored shapes, each row padded by two values the product must never read or write.
    const std::size_t aRows = ta == Transpose::none ? m : k, aCols = ta == Transpose::none ? k : m;
    // Transposing swaps the stored shape but not the product's. For m = 4, n = 2, k = 3 with A
    // transposed, A is stored as 3 rows of 4 with a stride of 6, and B as 3 rows of 2 with a
    // stride of 4.
    const std::size_t bRows = tb == Transpose::none ? k : n, bCols = tb == Transpose::none ? n : k;
    const std::size_t lda = aCols + 2, ldb = bCols + 2, ldc = n + 2;
    const auto a = noise(aRows * lda, 1), b = noise(bRows * ldb, 2), c0 = noise(m * ldc, 3);
    // Neither factor is 0 or 1, so leaving one out changes the result. Both are exact in binary,
    // so the cast to float loses nothing.
    const double alpha = 0.75, beta = -0.5;

    // c0 stays as it was: it is the start of both runs and is needed again for the beta term and
    // for the padding.
    auto c = c0;
    BLAS::dgemm(ta, tb, m, n, k, alpha, a.data(), lda, b.data(), ldb, beta, c.data(), ldc);
    std::vector<float> af(a.begin(), a.end()), bf(b.begin(), b.end()), cf(c0.begin(), c0.end());
    BLAS::sgemm(ta, tb, m, n, k, static_cast<float>(alpha), af.data(), lda, bf.data(), ldb,
                static_cast<float>(beta), cf.data(), ldc);

    for (std::size_t i = 0; i < m; ++i) {
        // The loop runs past n through the padding, where the expected value is still the one from
        // c0, so a write beyond the row's end fails here.
        for (std::size_t j = 0; j < ldc; ++j) {
            double expected = c0[i * ldc + j];
            if (j < n) {
                double sum = 0;
                for (std::size_t p = 0; p < k; ++p) sum += at(a, lda, ta, i, p) * at(b, ldb, tb, p, j);
                expected = alpha * sum + beta * c0[i * ldc + j];
            }
            EXPECT_NEAR(c[i * ldc + j], expected, 1e-12) << i << "," << j;
            EXPECT_NEAR(cf[i * ldc + j], expected, 1e-5) << i << "," << j;
        }
    }
}

// Covers the four combinations of transposition, a single element, and a product too large for one
// small block, with an odd inner length of 33.
INSTANTIATE_TEST_SUITE_P(Shapes, Gemm,
                         ::testing::Values(GemmCase{Transpose::none, Transpose::none, 3, 4, 5},
                                           GemmCase{Transpose::transpose, Transpose::none, 4, 2, 3},
                                           GemmCase{Transpose::none, Transpose::transpose, 5, 3, 2},
                                           GemmCase{Transpose::transpose, Transpose::transpose, 2, 2, 7},
                                           GemmCase{Transpose::none, Transpose::none, 1, 1, 1},
                                           GemmCase{Transpose::none, Transpose::none, 64, 48, 33}));

TEST(BLAS, GemvTransposedSumsColumnsAndKeepsTheStride) {
    // A 3 × 2 matrix; transposed times a vector of ones gives its column sums.
    const std::vector<double> a{1, 2, 3, 4, 5, 6};
    const std::vector<double> ones{1, 1, 1};
    std::vector<double> y{10, -1, 20};  // written at stride 2: y[0] and y[2]
    BLAS::dgemv(Transpose::transpose, 3, 2, 1.0, a.data(), 2, ones.data(), 1, 0.5, y.data(), 2);
    // The old value is scaled by 0.5 and added: column sum 1 + 3 + 5 = 9 plus 10 / 2, and below 2
    // + 4 + 6 = 12 plus 20 / 2. The -1 between them lies in the stride's gap and must stay.
    EXPECT_DOUBLE_EQ(y[0], 9 + 5);
    EXPECT_DOUBLE_EQ(y[1], -1);
    EXPECT_DOUBLE_EQ(y[2], 12 + 10);

    std::vector<double> plain(3, 0);
    // Rows times (1, -1) give 1 - 2, 3 - 4 and 5 - 6, each doubled to -2. The temporary vector
    // lives until the call has returned, so its pointer stays valid.
    BLAS::dgemv(Transpose::none, 3, 2, 2.0, a.data(), 2, std::vector<double>{1, -1}.data(), 1, 0, plain.data(), 1);
    EXPECT_EQ(plain, (std::vector<double>{-2, -2, -2}));
}

TEST(BLAS, AxpyAndStridedCopy) {
    std::vector<double> y{1, 2, 3};
    BLAS::daxpy(3, -2, std::vector<double>{1, 1, 1}.data(), 1, y.data(), 1);
    EXPECT_EQ(y, (std::vector<double>{-1, 0, 1}));

    const std::vector<float> source{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<float> destination(6, -1);
    // Takes source[1], [3] and [5] to destination[0], [2] and [4]; the -1 left between them shows
    // that the gaps are not written.
    BLAS::scopy(3, source.data() + 1, 2, destination.data(), 2);
    EXPECT_EQ(destination, (std::vector<float>{1, -1, 3, -1, 5, -1}));

    BLAS::scopy(0, nullptr, 1, nullptr, 1);  // nothing to copy touches nothing
}

TEST(BLAS, RepeatsExactlyFromRunToRun) {
    const std::size_t n = 300;
    const auto a = noise(n * n, 7), b = noise(n * n, 8);
    std::vector<double> first(n * n), second(n * n);
    BLAS::dgemm(Transpose::none, Transpose::transpose, n, n, n, 1, a.data(), n, b.data(), n, 0, first.data(), n);
    BLAS::dgemm(Transpose::none, Transpose::transpose, n, n, n, 1, a.data(), n, b.data(), n, 0, second.data(), n);
    // Exact equality is meant: floating-point sums depend on the order of addition, so work
    // divided differently from one run to the next could show in the last bits.
    EXPECT_EQ(first, second);
}

}  // namespace
