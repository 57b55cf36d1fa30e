#include "platform/accelerate/vDSP.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace platform::accelerate::vDSP {

// The element-wise loops are built twice, for AVX2 and the baseline, chosen when the program
// loads. Neither uses fused multiply-adds, so both give the same results.
#define MIRELO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))

void vclr(float* c, std::size_t count) {
    if (count > 0) std::memset(c, 0, count * sizeof(float));
}

void mmov(const float* a, float* c, std::size_t count) {
    if (count > 0 && a != c) std::memmove(c, a, count * sizeof(float));
}

void mmov(const float* a, float* c, std::size_t columns, std::size_t rows, std::size_t sourceRowLength,
          std::size_t targetRowLength) {
    if (columns == 0) return;
    for (std::size_t r = 0; r < rows; ++r) {
        std::memcpy(c + r * targetRowLength, a + r * sourceRowLength, columns * sizeof(float));
    }
}

MIRELO_VECTOR_CLONES void vmul(const float* a, const float* b, float* c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) c[i] = a[i] * b[i];
}

MIRELO_VECTOR_CLONES void vadd(const float* a, const float* b, float* c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) c[i] = a[i] + b[i];
}

MIRELO_VECTOR_CLONES void vsma(const float* a, float b, const float* c, float* d, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) d[i] = a[i] * b + c[i];
}

MIRELO_VECTOR_CLONES void vsq(const float* a, float* c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) c[i] = a[i] * a[i];
}

MIRELO_VECTOR_CLONES void zvmags(const float* re, const float* im, float* c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) c[i] = re[i] * re[i] + im[i] * im[i];
}

float dotpr(const float* a, const float* b, std::size_t count) {
    float sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += a[i] * b[i];
    return sum;
}

MIRELO_VECTOR_CLONES void vsmul(const float* a, float s, float* c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) c[i] = a[i] * s;
}

MIRELO_VECTOR_CLONES void vsmsma(const float* a, float b, const float* c, float d, float* e, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) e[i] = a[i] * b + c[i] * d;
}

// Written as selects rather than std::min/std::max so that a NaN passes through unchanged.
MIRELO_VECTOR_CLONES void vclip(const float* a, float low, float high, float* c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const float v = a[i];
        c[i] = v < low ? low : (v > high ? high : v);
    }
}

MIRELO_VECTOR_CLONES void vthr(const float* a, float threshold, float* c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) c[i] = a[i] < threshold ? threshold : a[i];
}

namespace {

// Four floats, the width every vector unit has; the shuffles below are the classic 4 × 4
// transpose (two rounds of interleaving) that compilers map to the unit's own instructions.
using Quad = float __attribute__((vector_size(16)));

Quad load(const float* p) {
    Quad q;
    std::memcpy(&q, p, sizeof q);
    return q;
}

void store(float* p, Quad q) { std::memcpy(p, &q, sizeof q); }

}  // namespace

void mtrans(const float* a, float* c, std::size_t m, std::size_t n) {
    // Four rows of `a` at a time become four columns of `c`, a 4 × 4 block per step: element
    // by element a transpose costs a load and a store each, with one side always strided.
    std::size_t j = 0;
    for (; j + 4 <= n; j += 4) {
        const float* rows = a + j * m;
        std::size_t i = 0;
        for (; i + 4 <= m; i += 4) {
            const Quad r0 = load(rows + i), r1 = load(rows + m + i), r2 = load(rows + 2 * m + i), r3 = load(rows + 3 * m + i);
            const Quad t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5), t1 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
            const Quad t2 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5), t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
            store(c + i * n + j, __builtin_shufflevector(t0, t2, 0, 1, 4, 5));
            store(c + (i + 1) * n + j, __builtin_shufflevector(t0, t2, 2, 3, 6, 7));
            store(c + (i + 2) * n + j, __builtin_shufflevector(t1, t3, 0, 1, 4, 5));
            store(c + (i + 3) * n + j, __builtin_shufflevector(t1, t3, 2, 3, 6, 7));
        }
        for (; i < m; ++i)
            for (std::size_t k = 0; k < 4; ++k) c[i * n + j + k] = rows[k * m + i];
    }
    for (; j < n; ++j)
        for (std::size_t i = 0; i < m; ++i) c[i * n + j] = a[j * m + i];
}

float rmsqv(const float* a, std::size_t count) {
    if (count == 0) return 0.0f;
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += static_cast<double>(a[i]) * a[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
}

float measqv(const float* a, std::size_t count) {
    if (count == 0) return 0.0f;
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += static_cast<double>(a[i]) * a[i];
    return static_cast<float>(sum / static_cast<double>(count));
}

MaxIndex maxvi(const float* a, std::size_t count) {
    MaxIndex best{-std::numeric_limits<float>::infinity(), 0};
    bool found = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::isnan(a[i])) continue;
        if (!found || a[i] > best.value) {
            best = {a[i], i};
            found = true;
        }
    }
    return best;
}

double dotprD(const double* a, const double* b, std::size_t count) {
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += a[i] * b[i];
    return sum;
}

void vsmulD(const double* a, double s, double* c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) c[i] = a[i] * s;
}

}  // namespace platform::accelerate::vDSP
