#pragma once

#include <cstddef>

// The row-major BLAS routines the speech package's numerics call, over OpenBLAS. OpenBLAS runs
// single-threaded here (set once, before the first call), so every sum is taken in the same
// order from run to run and results repeat exactly on one machine.
namespace platform::accelerate::BLAS {

enum class Transpose { none, transpose };

// C = alpha × op(A) × op(B) + beta × C, row-major, double precision. op(A) is m × k, op(B)
// k × n, C m × n; lda, ldb and ldc are the row strides of A, B and C as stored.
void dgemm(Transpose transA, Transpose transB, std::size_t m, std::size_t n, std::size_t k, double alpha,
           const double* a, std::size_t lda, const double* b, std::size_t ldb, double beta, double* c,
           std::size_t ldc);

// The same in single precision.
void sgemm(Transpose transA, Transpose transB, std::size_t m, std::size_t n, std::size_t k, float alpha,
           const float* a, std::size_t lda, const float* b, std::size_t ldb, float beta, float* c,
           std::size_t ldc);

// y = alpha × op(A) × x + beta × y, row-major, double precision. A is stored m × n (lda its
// row stride); with `transpose`, x has m values and y n values.
void dgemv(Transpose transA, std::size_t m, std::size_t n, double alpha, const double* a, std::size_t lda,
           const double* x, std::ptrdiff_t incx, double beta, double* y, std::ptrdiff_t incy);

// y[i × incy] += alpha × x[i × incx] for n values.
void daxpy(std::size_t n, double alpha, const double* x, std::ptrdiff_t incx, double* y, std::ptrdiff_t incy);

// y[i × incy] = x[i × incx] for n values (the arrays must not overlap).
void scopy(std::size_t n, const float* x, std::ptrdiff_t incx, float* y, std::ptrdiff_t incy);

}  // namespace platform::accelerate::BLAS
