#pragma once

#include <cstddef>

// The vector routines of the platform's DSP library that the speech package's signal code
// uses, on unit-stride single-precision arrays of `count` elements. Each has the effect of
// the routine it is named after; outputs may be one of the inputs (in place).
namespace platform::accelerate::vDSP {

// c[i] = 0
void vclr(float* c, std::size_t count);
// c[i] = a[i] (the whole-matrix move of a one-row matrix; overlapping arrays are allowed)
void mmov(const float* a, float* c, std::size_t count);
// The whole-matrix move: `rows` rows of `columns` values, row r of `a` starting at
// a + r × sourceRowLength and landing at c + r × targetRowLength (row lengths at least
// `columns`). The matrices must not overlap.
void mmov(const float* a, float* c, std::size_t columns, std::size_t rows, std::size_t sourceRowLength,
          std::size_t targetRowLength);
// c[i] = a[i] × b[i]
void vmul(const float* a, const float* b, float* c, std::size_t count);
// c[i] = a[i] + b[i]
void vadd(const float* a, const float* b, float* c, std::size_t count);
// d[i] = a[i] × b + c[i]
void vsma(const float* a, float b, const float* c, float* d, std::size_t count);
// c[i] = a[i]²
void vsq(const float* a, float* c, std::size_t count);
// c[i] = re[i]² + im[i]² (squared magnitudes of split complex values)
void zvmags(const float* re, const float* im, float* c, std::size_t count);
// Σ a[i] × b[i], summed in index order.
float dotpr(const float* a, const float* b, std::size_t count);
// c[i] = a[i] × s
void vsmul(const float* a, float s, float* c, std::size_t count);
// e[i] = a[i] × b + c[i] × d (the two-scalar blend)
void vsmsma(const float* a, float b, const float* c, float d, float* e, std::size_t count);
// c[i] = min(max(a[i], low), high) (NaN stays NaN)
void vclip(const float* a, float low, float high, float* c, std::size_t count);
// c[i] = max(a[i], threshold): values below the threshold are raised to it (NaN stays NaN)
void vthr(const float* a, float threshold, float* c, std::size_t count);
// The transpose of a matrix stored row after row: `a` has n rows of m values, `c` receives m
// rows of n values, c[i × n + j] = a[j × m + i]. The arrays must not overlap.
void mtrans(const float* a, float* c, std::size_t m, std::size_t n);

// √(Σ a[i]² / count), summed in index order; 0 for no elements.
float rmsqv(const float* a, std::size_t count);
// Σ a[i]² / count, the mean square, summed in index order; 0 for no elements.
float measqv(const float* a, std::size_t count);
// The largest element and its index (the lowest among equal ones; NaN never wins). No
// elements, or nothing but NaN: {-infinity, 0}.
struct MaxIndex {
    float value;
    std::size_t index;
};
MaxIndex maxvi(const float* a, std::size_t count);

// Double precision, as the clustering's centroid scores use them.
// Σ a[i] × b[i], summed in index order.
double dotprD(const double* a, const double* b, std::size_t count);
// c[i] = a[i] × s
void vsmulD(const double* a, double s, double* c, std::size_t count);

}  // namespace platform::accelerate::vDSP
