/*
 * Passes each routine to its OpenBLAS counterpart with row-major order fixed, converting the
 * transpose flag and the sizes to the library's types. Each routine first returns if a size it
 * tests is zero, then makes sure the thread count is set, and only then calls the library. Apart
 * from that one-time setting, nothing is kept between calls.
 */
#include "platform/accelerate/BLAS.h"

#include <cblas.h>

#include <mutex>

namespace platform::accelerate::BLAS {

namespace {

// One thread for every call, so a product's partial sums are always added in the same order.
void singleThreaded() {
    static std::once_flag once;
    // Concurrent first callers wait here until the count is set, so none computes before it. The
    // setting holds for the whole process, not just for these wrappers.
    std::call_once(once, [] { openblas_set_num_threads(1); });
}

CBLAS_TRANSPOSE cblas(Transpose t) { return t == Transpose::transpose ? CblasTrans : CblasNoTrans; }

// The cast is unchecked: sizes and strides must fit blasint.
blasint blas(std::size_t n) { return static_cast<blasint>(n); }
// The signed overload lets negative increments through unchanged.
blasint blas(std::ptrdiff_t n) { return static_cast<blasint>(n); }

}  // namespace

void dgemm(Transpose transA, Transpose transB, std::size_t m, std::size_t n, std::size_t k, double alpha,
           const double* a, std::size_t lda, const double* b, std::size_t ldb, double beta, double* c,
           std::size_t ldc) {
    // k is not tested: with k of 0 the call still sets C to beta × C.
    if (m == 0 || n == 0) return;
    singleThreaded();
    cblas_dgemm(CblasRowMajor, cblas(transA), cblas(transB), blas(m), blas(n), blas(k), alpha, a, blas(lda), b,
                blas(ldb), beta, c, blas(ldc));
}

void sgemm(Transpose transA, Transpose transB, std::size_t m, std::size_t n, std::size_t k, float alpha,
           const float* a, std::size_t lda, const float* b, std::size_t ldb, float beta, float* c,
           std::size_t ldc) {
    if (m == 0 || n == 0) return;
    singleThreaded();
    cblas_sgemm(CblasRowMajor, cblas(transA), cblas(transB), blas(m), blas(n), blas(k), alpha, a, blas(lda), b,
                blas(ldb), beta, c, blas(ldc));
}

void dgemv(Transpose transA, std::size_t m, std::size_t n, double alpha, const double* a, std::size_t lda,
           const double* x, std::ptrdiff_t incx, double beta, double* y, std::ptrdiff_t incy) {
    // On this return y is not scaled by beta either.
    if (m == 0 || n == 0) return;
    singleThreaded();
    cblas_dgemv(CblasRowMajor, cblas(transA), blas(m), blas(n), alpha, a, blas(lda), x, blas(incx), beta, y,
                blas(incy));
}

void daxpy(std::size_t n, double alpha, const double* x, std::ptrdiff_t incx, double* y, std::ptrdiff_t incy) {
    if (n == 0) return;
    singleThreaded();
    cblas_daxpy(blas(n), alpha, x, blas(incx), y, blas(incy));
}

void scopy(std::size_t n, const float* x, std::ptrdiff_t incx, float* y, std::ptrdiff_t incy) {
    // With n of 0 neither pointer is used.
    if (n == 0) return;
    singleThreaded();
    cblas_scopy(blas(n), x, blas(incx), y, blas(incy));
}

}  // namespace platform::accelerate::BLAS
