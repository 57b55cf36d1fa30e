#include "aurivox/diarizer/offline/clustering/detail/CentroidDissimilarity.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace aurivox::detail {
namespace {

constexpr std::size_t lanes = 8;
// The slots one pass of the initial neighbours keeps in cache.
constexpr std::size_t chunkBytes = 256 * 1024;

// The two distance kernels, for blockCount blocks of `lanes` points stored component-major:
//   one:  the squared distance from `query` to lane l of block b into out[b · 8 + l];
//   four: the same for four queries, query k's into out[k · stride + b · 8 + l], each block
//         read once for all four.
// Each lane sums its own pair in component order with fused multiply-add; lanes and queries
// only run side by side, several blocks at once so that independent sums hide each other's
// latency. There are builds for AVX-512, for AVX2 with FMA and for the baseline (where
// std::fma is the library's); fused multiply-add rounds once everywhere, so all three give
// the same values.
using OneQuery = void (*)(const double* query, const double* blocks, std::size_t blockCount, std::size_t d,
                          double* out);
using FourQueries = void (*)(const double* const* queries, const double* blocks, std::size_t blockCount,
                             std::size_t d, double* out, std::size_t stride);

void baselineOne(const double* query, const double* blocks, std::size_t blockCount, std::size_t d, double* out) {
    for (std::size_t b = 0; b < blockCount; ++b) {
        const double* block = blocks + b * lanes * d;
        double sum[lanes] = {};
        for (std::size_t c = 0; c < d; ++c) {
            for (std::size_t l = 0; l < lanes; ++l) {
                const double difference = query[c] - block[c * lanes + l];
                sum[l] = std::fma(difference, difference, sum[l]);
            }
        }
        std::copy_n(sum, lanes, out + b * lanes);
    }
}

void baselineFour(const double* const* queries, const double* blocks, std::size_t blockCount, std::size_t d,
                  double* out, std::size_t stride) {
    for (std::size_t k = 0; k < 4; ++k) baselineOne(queries[k], blocks, blockCount, d, out + k * stride);
}

#if defined(__x86_64__)

__attribute__((target("avx512f"))) void avx512One(const double* query, const double* blocks, std::size_t blockCount,
                                                  std::size_t d, double* out) {
    const std::size_t step = lanes * d;
    std::size_t b = 0;
    for (; b + 4 <= blockCount; b += 4) {
        const double* block = blocks + b * step;
        __m512d s0 = _mm512_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
        for (std::size_t c = 0; c < d; ++c) {
            const __m512d x = _mm512_set1_pd(query[c]);
            const __m512d e0 = _mm512_sub_pd(x, _mm512_loadu_pd(block + c * lanes));
            const __m512d e1 = _mm512_sub_pd(x, _mm512_loadu_pd(block + step + c * lanes));
            const __m512d e2 = _mm512_sub_pd(x, _mm512_loadu_pd(block + 2 * step + c * lanes));
            const __m512d e3 = _mm512_sub_pd(x, _mm512_loadu_pd(block + 3 * step + c * lanes));
            s0 = _mm512_fmadd_pd(e0, e0, s0);
            s1 = _mm512_fmadd_pd(e1, e1, s1);
            s2 = _mm512_fmadd_pd(e2, e2, s2);
            s3 = _mm512_fmadd_pd(e3, e3, s3);
        }
        _mm512_storeu_pd(out + b * lanes, s0);
        _mm512_storeu_pd(out + (b + 1) * lanes, s1);
        _mm512_storeu_pd(out + (b + 2) * lanes, s2);
        _mm512_storeu_pd(out + (b + 3) * lanes, s3);
    }
    for (; b < blockCount; ++b) {
        const double* block = blocks + b * step;
        __m512d sum = _mm512_setzero_pd();
        for (std::size_t c = 0; c < d; ++c) {
            const __m512d e = _mm512_sub_pd(_mm512_set1_pd(query[c]), _mm512_loadu_pd(block + c * lanes));
            sum = _mm512_fmadd_pd(e, e, sum);
        }
        _mm512_storeu_pd(out + b * lanes, sum);
    }
}

__attribute__((target("avx512f"))) void avx512Four(const double* const* queries, const double* blocks,
                                                   std::size_t blockCount, std::size_t d, double* out,
                                                   std::size_t stride) {
    const std::size_t step = lanes * d;
    const double *q0 = queries[0], *q1 = queries[1], *q2 = queries[2], *q3 = queries[3];
    std::size_t b = 0;
    for (; b + 2 <= blockCount; b += 2) {
        const double* block = blocks + b * step;
        __m512d s00 = _mm512_setzero_pd(), s01 = s00, s10 = s00, s11 = s00, s20 = s00, s21 = s00, s30 = s00,
                s31 = s00;
        for (std::size_t c = 0; c < d; ++c) {
            const __m512d v0 = _mm512_loadu_pd(block + c * lanes);
            const __m512d v1 = _mm512_loadu_pd(block + step + c * lanes);
            const __m512d x0 = _mm512_set1_pd(q0[c]), x1 = _mm512_set1_pd(q1[c]);
            const __m512d x2 = _mm512_set1_pd(q2[c]), x3 = _mm512_set1_pd(q3[c]);
            __m512d e = _mm512_sub_pd(x0, v0);
            s00 = _mm512_fmadd_pd(e, e, s00);
            e = _mm512_sub_pd(x0, v1);
            s01 = _mm512_fmadd_pd(e, e, s01);
            e = _mm512_sub_pd(x1, v0);
            s10 = _mm512_fmadd_pd(e, e, s10);
            e = _mm512_sub_pd(x1, v1);
            s11 = _mm512_fmadd_pd(e, e, s11);
            e = _mm512_sub_pd(x2, v0);
            s20 = _mm512_fmadd_pd(e, e, s20);
            e = _mm512_sub_pd(x2, v1);
            s21 = _mm512_fmadd_pd(e, e, s21);
            e = _mm512_sub_pd(x3, v0);
            s30 = _mm512_fmadd_pd(e, e, s30);
            e = _mm512_sub_pd(x3, v1);
            s31 = _mm512_fmadd_pd(e, e, s31);
        }
        double* o = out + b * lanes;
        _mm512_storeu_pd(o, s00);
        _mm512_storeu_pd(o + lanes, s01);
        _mm512_storeu_pd(o + stride, s10);
        _mm512_storeu_pd(o + stride + lanes, s11);
        _mm512_storeu_pd(o + 2 * stride, s20);
        _mm512_storeu_pd(o + 2 * stride + lanes, s21);
        _mm512_storeu_pd(o + 3 * stride, s30);
        _mm512_storeu_pd(o + 3 * stride + lanes, s31);
    }
    if (b < blockCount) {
        for (std::size_t k = 0; k < 4; ++k) avx512One(queries[k], blocks + b * step, 1, d, out + k * stride + b * lanes);
    }
}

__attribute__((target("avx2,fma"))) void avx2One(const double* query, const double* blocks, std::size_t blockCount,
                                                 std::size_t d, double* out) {
    const std::size_t step = lanes * d;
    std::size_t b = 0;
    for (; b + 2 <= blockCount; b += 2) {
        const double* block = blocks + b * step;
        __m256d s0 = _mm256_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
        for (std::size_t c = 0; c < d; ++c) {
            const __m256d x = _mm256_set1_pd(query[c]);
            const double* column0 = block + c * lanes;
            const double* column1 = block + step + c * lanes;
            const __m256d e0 = _mm256_sub_pd(x, _mm256_loadu_pd(column0));
            const __m256d e1 = _mm256_sub_pd(x, _mm256_loadu_pd(column0 + 4));
            const __m256d e2 = _mm256_sub_pd(x, _mm256_loadu_pd(column1));
            const __m256d e3 = _mm256_sub_pd(x, _mm256_loadu_pd(column1 + 4));
            s0 = _mm256_fmadd_pd(e0, e0, s0);
            s1 = _mm256_fmadd_pd(e1, e1, s1);
            s2 = _mm256_fmadd_pd(e2, e2, s2);
            s3 = _mm256_fmadd_pd(e3, e3, s3);
        }
        double* o = out + b * lanes;
        _mm256_storeu_pd(o, s0);
        _mm256_storeu_pd(o + 4, s1);
        _mm256_storeu_pd(o + lanes, s2);
        _mm256_storeu_pd(o + lanes + 4, s3);
    }
    for (; b < blockCount; ++b) {
        const double* block = blocks + b * step;
        __m256d s0 = _mm256_setzero_pd(), s1 = s0;
        for (std::size_t c = 0; c < d; ++c) {
            const __m256d x = _mm256_set1_pd(query[c]);
            const __m256d e0 = _mm256_sub_pd(x, _mm256_loadu_pd(block + c * lanes));
            const __m256d e1 = _mm256_sub_pd(x, _mm256_loadu_pd(block + c * lanes + 4));
            s0 = _mm256_fmadd_pd(e0, e0, s0);
            s1 = _mm256_fmadd_pd(e1, e1, s1);
        }
        _mm256_storeu_pd(out + b * lanes, s0);
        _mm256_storeu_pd(out + b * lanes + 4, s1);
    }
}

__attribute__((target("avx2,fma"))) void avx2Four(const double* const* queries, const double* blocks,
                                                 std::size_t blockCount, std::size_t d, double* out,
                                                 std::size_t stride) {
    const std::size_t step = lanes * d;
    const double *q0 = queries[0], *q1 = queries[1], *q2 = queries[2], *q3 = queries[3];
    for (std::size_t b = 0; b < blockCount; ++b) {
        const double* block = blocks + b * step;
        __m256d s00 = _mm256_setzero_pd(), s01 = s00, s10 = s00, s11 = s00, s20 = s00, s21 = s00, s30 = s00,
                s31 = s00;
        for (std::size_t c = 0; c < d; ++c) {
            const __m256d v0 = _mm256_loadu_pd(block + c * lanes);
            const __m256d v1 = _mm256_loadu_pd(block + c * lanes + 4);
            __m256d x = _mm256_set1_pd(q0[c]);
            __m256d e = _mm256_sub_pd(x, v0);
            s00 = _mm256_fmadd_pd(e, e, s00);
            e = _mm256_sub_pd(x, v1);
            s01 = _mm256_fmadd_pd(e, e, s01);
            x = _mm256_set1_pd(q1[c]);
            e = _mm256_sub_pd(x, v0);
            s10 = _mm256_fmadd_pd(e, e, s10);
            e = _mm256_sub_pd(x, v1);
            s11 = _mm256_fmadd_pd(e, e, s11);
            x = _mm256_set1_pd(q2[c]);
            e = _mm256_sub_pd(x, v0);
            s20 = _mm256_fmadd_pd(e, e, s20);
            e = _mm256_sub_pd(x, v1);
            s21 = _mm256_fmadd_pd(e, e, s21);
            x = _mm256_set1_pd(q3[c]);
            e = _mm256_sub_pd(x, v0);
            s30 = _mm256_fmadd_pd(e, e, s30);
            e = _mm256_sub_pd(x, v1);
            s31 = _mm256_fmadd_pd(e, e, s31);
        }
        double* o = out + b * lanes;
        _mm256_storeu_pd(o, s00);
        _mm256_storeu_pd(o + 4, s01);
        _mm256_storeu_pd(o + stride, s10);
        _mm256_storeu_pd(o + stride + 4, s11);
        _mm256_storeu_pd(o + 2 * stride, s20);
        _mm256_storeu_pd(o + 2 * stride + 4, s21);
        _mm256_storeu_pd(o + 3 * stride, s30);
        _mm256_storeu_pd(o + 3 * stride + 4, s31);
    }
}

#endif

// Single-precision squared distances from `query` to every lane of blockCount blocks of the
// coarse copy (same layout), out[b · 8 + l]. Only a filter: how they round does not matter,
// since nearestOfAll bounds their error and decides on exact distances alone.
using Coarse = void (*)(const float* query, const float* blocks, std::size_t blockCount, std::size_t d, float* out);

void baselineCoarse(const float* query, const float* blocks, std::size_t blockCount, std::size_t d, float* out) {
    for (std::size_t b = 0; b < blockCount; ++b) {
        const float* block = blocks + b * lanes * d;
        float sum[lanes] = {};
        for (std::size_t c = 0; c < d; ++c) {
            for (std::size_t l = 0; l < lanes; ++l) {
                const float difference = query[c] - block[c * lanes + l];
                sum[l] += difference * difference;
            }
        }
        std::copy_n(sum, lanes, out + b * lanes);
    }
}

#if defined(__x86_64__)

__attribute__((target("avx2,fma"))) void avx2Coarse(const float* query, const float* blocks, std::size_t blockCount,
                                                    std::size_t d, float* out) {
    const std::size_t step = lanes * d;
    std::size_t b = 0;
    for (; b + 4 <= blockCount; b += 4) {
        const float* block = blocks + b * step;
        __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
        for (std::size_t c = 0; c < d; ++c) {
            const __m256 x = _mm256_set1_ps(query[c]);
            const __m256 e0 = _mm256_sub_ps(x, _mm256_loadu_ps(block + c * lanes));
            const __m256 e1 = _mm256_sub_ps(x, _mm256_loadu_ps(block + step + c * lanes));
            const __m256 e2 = _mm256_sub_ps(x, _mm256_loadu_ps(block + 2 * step + c * lanes));
            const __m256 e3 = _mm256_sub_ps(x, _mm256_loadu_ps(block + 3 * step + c * lanes));
            s0 = _mm256_fmadd_ps(e0, e0, s0);
            s1 = _mm256_fmadd_ps(e1, e1, s1);
            s2 = _mm256_fmadd_ps(e2, e2, s2);
            s3 = _mm256_fmadd_ps(e3, e3, s3);
        }
        _mm256_storeu_ps(out + b * lanes, s0);
        _mm256_storeu_ps(out + (b + 1) * lanes, s1);
        _mm256_storeu_ps(out + (b + 2) * lanes, s2);
        _mm256_storeu_ps(out + (b + 3) * lanes, s3);
    }
    for (; b < blockCount; ++b) {
        const float* block = blocks + b * step;
        __m256 sum = _mm256_setzero_ps();
        for (std::size_t c = 0; c < d; ++c) {
            const __m256 e = _mm256_sub_ps(_mm256_set1_ps(query[c]), _mm256_loadu_ps(block + c * lanes));
            sum = _mm256_fmadd_ps(e, e, sum);
        }
        _mm256_storeu_ps(out + b * lanes, sum);
    }
}

// Two components of a block at once: a 16-wide load holds components c and c + 1 of its
// eight points, the query's two values fill the two halves, and each lane's partial sums are
// added at the end. Another order of the same sums of squares, within the same bound.
__attribute__((target("avx512f,avx512dq,fma"))) void avx512Coarse(const float* query, const float* blocks,
                                                     std::size_t blockCount, std::size_t d, float* out) {
    const std::size_t step = lanes * d;
    const std::size_t pairs = d / 2;
    std::size_t b = 0;
    for (; b + 4 <= blockCount; b += 4) {
        const float* block = blocks + b * step;
        __m512 s0 = _mm512_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
        for (std::size_t p = 0; p < pairs; ++p) {
            const std::size_t c = 2 * p;
            const __m512 x = _mm512_mask_mov_ps(_mm512_set1_ps(query[c]), 0xFF00, _mm512_set1_ps(query[c + 1]));
            const __m512 e0 = _mm512_sub_ps(x, _mm512_loadu_ps(block + c * lanes));
            const __m512 e1 = _mm512_sub_ps(x, _mm512_loadu_ps(block + step + c * lanes));
            const __m512 e2 = _mm512_sub_ps(x, _mm512_loadu_ps(block + 2 * step + c * lanes));
            const __m512 e3 = _mm512_sub_ps(x, _mm512_loadu_ps(block + 3 * step + c * lanes));
            s0 = _mm512_fmadd_ps(e0, e0, s0);
            s1 = _mm512_fmadd_ps(e1, e1, s1);
            s2 = _mm512_fmadd_ps(e2, e2, s2);
            s3 = _mm512_fmadd_ps(e3, e3, s3);
        }
        const __m512 sums[4] = {s0, s1, s2, s3};
        for (std::size_t k = 0; k < 4; ++k) {
            __m256 sum = _mm256_add_ps(_mm512_extractf32x8_ps(sums[k], 0), _mm512_extractf32x8_ps(sums[k], 1));
            if (d % 2) {
                const __m256 e = _mm256_sub_ps(_mm256_set1_ps(query[d - 1]),
                                               _mm256_loadu_ps(block + k * step + (d - 1) * lanes));
                sum = _mm256_fmadd_ps(e, e, sum);
            }
            _mm256_storeu_ps(out + (b + k) * lanes, sum);
        }
    }
    for (; b < blockCount; ++b) {
        const float* block = blocks + b * step;
        __m512 s0 = _mm512_setzero_ps(), s1 = s0;
        std::size_t p = 0;
        for (; p + 2 <= pairs; p += 2) {
            const std::size_t c = 2 * p;
            const __m512 x0 = _mm512_mask_mov_ps(_mm512_set1_ps(query[c]), 0xFF00, _mm512_set1_ps(query[c + 1]));
            const __m512 x1 = _mm512_mask_mov_ps(_mm512_set1_ps(query[c + 2]), 0xFF00, _mm512_set1_ps(query[c + 3]));
            const __m512 e0 = _mm512_sub_ps(x0, _mm512_loadu_ps(block + c * lanes));
            const __m512 e1 = _mm512_sub_ps(x1, _mm512_loadu_ps(block + (c + 2) * lanes));
            s0 = _mm512_fmadd_ps(e0, e0, s0);
            s1 = _mm512_fmadd_ps(e1, e1, s1);
        }
        if (p < pairs) {
            const std::size_t c = 2 * p;
            const __m512 x = _mm512_mask_mov_ps(_mm512_set1_ps(query[c]), 0xFF00, _mm512_set1_ps(query[c + 1]));
            const __m512 e = _mm512_sub_ps(x, _mm512_loadu_ps(block + c * lanes));
            s0 = _mm512_fmadd_ps(e, e, s0);
        }
        const __m512 both = _mm512_add_ps(s0, s1);
        __m256 sum = _mm256_add_ps(_mm512_extractf32x8_ps(both, 0), _mm512_extractf32x8_ps(both, 1));
        if (d % 2) {
            const __m256 e = _mm256_sub_ps(_mm256_set1_ps(query[d - 1]), _mm256_loadu_ps(block + (d - 1) * lanes));
            sum = _mm256_fmadd_ps(e, e, sum);
        }
        _mm256_storeu_ps(out + b * lanes, sum);
    }
}

#endif

// The bound-row arithmetic, element by element (square roots the compiler would not put in
// vector lanes itself, for their error reporting):
//   through: out[i] = the bound to a new node from `known[i]`, a bound to one of its parts,
//            the other part bounded through the triangle inequality (see mergeRows);
//   loosen:  bounds[i] = max(bounds[i], the distance bound a single-precision sum gives).
struct ThroughTerms {
    double wKnown, wOther, gap, cross, drift;
};
struct CoarseTerms {
    double underflow, gamma, offset, u;
};
using Through = void (*)(const double* known, double* out, std::size_t count, const ThroughTerms& t);
using Loosen = void (*)(const float* sums, const double* norms, double* bounds, std::size_t count, const CoarseTerms& t);

void baselineThrough(const double* known, double* out, std::size_t count, const ThroughTerms& t) {
    for (std::size_t i = 0; i < count; ++i) {
        const double toKnown = known[i];
        const double toOther = std::max(0.0, (toKnown - t.gap) * (1 - 1e-15));
        const double parts = t.wKnown * toKnown * toKnown + t.wOther * toOther * toOther;
        const double value = parts - t.cross - 1e-14 * (parts + t.cross);
        out[i] = std::max(0.0, std::sqrt(std::max(0.0, value)) * (1 - 1e-15) - t.drift);
    }
}

void baselineLoosen(const float* sums, const double* norms, double* bounds, std::size_t count, const CoarseTerms& t) {
    for (std::size_t i = 0; i < count; ++i) {
        const double rounded = std::max(0.0, static_cast<double>(sums[i]) - t.underflow) / (1 + t.gamma);
        const double root = std::sqrt(rounded) * (1 - 1e-15) - t.offset - t.u * norms[i];
        bounds[i] = std::max(bounds[i], root);
    }
}

#if defined(__x86_64__)

// The maximum, square root and widening through their all-lanes masked forms: the unmasked
// ones pass the compiler's "undefined" vector, which GCC 12 warns of as uninitialised.
__attribute__((target("avx512f"))) inline __m512d max8(__m512d a, __m512d b) {
    return _mm512_mask_max_pd(a, 0xFF, a, b);
}
__attribute__((target("avx512f"))) inline __m512d sqrt8(__m512d a) { return _mm512_mask_sqrt_pd(a, 0xFF, a); }
__attribute__((target("avx512f"))) inline __m512d widen8(__m256 a) {
    return _mm512_mask_cvtps_pd(_mm512_setzero_pd(), 0xFF, a);
}

__attribute__((target("avx512f"))) void avx512Through(const double* known, double* out, std::size_t count,
                                                      const ThroughTerms& t) {
    const __m512d zero = _mm512_setzero_pd(), shrink = _mm512_set1_pd(1 - 1e-15), margin = _mm512_set1_pd(1e-14);
    const __m512d wKnown = _mm512_set1_pd(t.wKnown), wOther = _mm512_set1_pd(t.wOther), gap = _mm512_set1_pd(t.gap);
    const __m512d cross = _mm512_set1_pd(t.cross), drift = _mm512_set1_pd(t.drift);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m512d toKnown = _mm512_loadu_pd(known + i);
        const __m512d toOther = max8(_mm512_mul_pd(_mm512_sub_pd(toKnown, gap), shrink), zero);
        const __m512d parts = _mm512_add_pd(_mm512_mul_pd(_mm512_mul_pd(wKnown, toKnown), toKnown),
                                            _mm512_mul_pd(_mm512_mul_pd(wOther, toOther), toOther));
        const __m512d value =
            _mm512_sub_pd(_mm512_sub_pd(parts, cross), _mm512_mul_pd(margin, _mm512_add_pd(parts, cross)));
        const __m512d root = sqrt8(max8(value, zero));
        _mm512_storeu_pd(out + i, max8(_mm512_sub_pd(_mm512_mul_pd(root, shrink), drift), zero));
    }
    baselineThrough(known + i, out + i, count - i, t);
}

__attribute__((target("avx512f"))) void avx512Loosen(const float* sums, const double* norms, double* bounds,
                                                     std::size_t count, const CoarseTerms& t) {
    const __m512d zero = _mm512_setzero_pd(), shrink = _mm512_set1_pd(1 - 1e-15);
    const __m512d underflow = _mm512_set1_pd(t.underflow), scale = _mm512_set1_pd(1 / (1 + t.gamma) * (1 - 1e-15));
    const __m512d offset = _mm512_set1_pd(t.offset), u = _mm512_set1_pd(t.u);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m512d sum = widen8(_mm256_loadu_ps(sums + i));
        const __m512d rounded = _mm512_mul_pd(max8(_mm512_sub_pd(sum, underflow), zero), scale);
        const __m512d root = _mm512_sub_pd(_mm512_sub_pd(_mm512_mul_pd(sqrt8(rounded), shrink), offset),
                                           _mm512_mul_pd(u, _mm512_loadu_pd(norms + i)));
        _mm512_storeu_pd(bounds + i, max8(_mm512_loadu_pd(bounds + i), root));
    }
    baselineLoosen(sums + i, norms + i, bounds + i, count - i, t);
}

#endif

struct Kernels {
    OneQuery one;
    FourQueries four;
    Coarse coarse;
    Through through;
    Loosen loosen;
};

// The widest build the processor runs, chosen once.
const Kernels& kernels() {
    static const Kernels chosen = [] {
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f")) return Kernels{avx512One, avx512Four, avx512Coarse, avx512Through, avx512Loosen};
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return Kernels{avx2One, avx2Four, avx2Coarse, baselineThrough, baselineLoosen};
#endif
        return Kernels{baselineOne, baselineFour, baselineCoarse, baselineThrough, baselineLoosen};
    }();
    return chosen;
}

std::size_t blocksFor(std::size_t slots) { return (slots + lanes - 1) / lanes; }

// The slots of one chunk of the initial neighbours: whole blocks, about chunkBytes.
std::size_t chunkSlots(std::size_t d) {
    return std::max<std::size_t>(1, chunkBytes / (lanes * d * sizeof(double))) * lanes;
}

// The bound rows kept at once: the newest nodes, which the coming merges most likely involve.
constexpr std::size_t maxRows = 8;
constexpr double infinity = std::numeric_limits<double>::infinity();

// An exact squared distance (the fused sums in double precision) lies within 2 · 10^-10 of
// the true one, but for what underflow takes: the true distance is at least this.
double distanceAtLeast(double exact) { return std::sqrt(std::max(0.0, exact * (1 - 2e-10) - 1e-300)) * (1 - 1e-15); }

// The distance bound above which a pair certainly has an exact squared distance above `best`.
double boundOver(double best) { return std::sqrt((best + 1e-300) / (1 - 2e-10)) * (1 + 1e-15); }

}  // namespace

CentroidDissimilarity::CentroidDissimilarity(const double* data, const std::size_t* weights, std::size_t n,
                                             std::size_t d)
    : data_(data),
      n_(n),
      d_(d),
      store_(blocksFor(n) * lanes * d, 0.0),
      slotNode_(n),
      nodeSlot_(2 * n - 1, 0),
      members_(2 * n - 1, 0),
      used_(n),
      query_(d, 0.0),
      distances_(std::max(blocksFor(n) * lanes, 4 * chunkSlots(d)), 0.0) {
    // The coarse filter holds when single precision keeps every point: all coordinates
    // finite, and small enough that no single-precision sum of squares can overflow.
    // Merged points are means of these, so they stay within the same bound.
    const double limit = 1e15 / std::sqrt(static_cast<double>(d));
    bool representable = d <= (std::size_t(1) << 20);  // keeps the rounding bounds below small
    for (std::size_t i = 0; i < n * d && representable; ++i) representable = std::abs(data[i]) <= limit;
    if (representable) {
        coarse_.assign(blocksFor(n) * lanes * d, 0.0f);
        norms_.assign(blocksFor(n) * lanes, 0.0);
        coarseQuery_.assign(d, 0.0f);
        coarseDistances_.assign(blocksFor(n) * lanes, 0.0f);
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t c = 0; c < d; ++c) at(i, c) = data[i * d + c];
        slotNode_[i] = i;
        nodeSlot_[i] = i;
        members_[i] = weights ? weights[i] : 1;
        if (representable) storeCoarse(i);
    }
}

void CentroidDissimilarity::storeCoarse(std::size_t slot) {
    double squares = 0;
    for (std::size_t c = 0; c < d_; ++c) {
        const double value = at(slot, c);
        coarse_[(slot / lanes) * lanes * d_ + c * lanes + slot % lanes] = static_cast<float>(value);
        squares += value * value;
    }
    norms_[slot] = std::sqrt(squares) * (1 + 1e-9);  // an upper bound of the norm
}

void CentroidDissimilarity::initialNeighbours(std::vector<std::size_t>& nearest, std::vector<double>& best) {
    // Leaves sit in slots of their own index, so the leaves below i are slots 0 … i − 1. The
    // slots are taken a cache-sized chunk at a time, and every leaf above a chunk's start
    // meets the whole chunk, four leaves per pass, before the next chunk: each chunk comes
    // from memory once. Chunks go in slot order and only a smaller distance replaces the
    // best so far, so every leaf keeps the first of equal distances.
    const std::size_t chunk = chunkSlots(d_);
    for (std::size_t from = 0; from + 1 < n_; from += chunk) {
        const std::size_t to = std::min(from + chunk, n_);
        for (std::size_t first = from + 1; first < n_; first += 4) {
            const double* queries[4];
            std::size_t leaves[4];
            for (std::size_t k = 0; k < 4; ++k) {
                leaves[k] = std::min(first + k, n_ - 1);  // a short last group repeats its last leaf
                queries[k] = data_ + leaves[k] * d_;
            }
            const std::size_t end = std::min(to, leaves[3]);  // no leaf of the group needs more
            kernels().four(queries, store_.data() + from * d_, blocksFor(end - from), d_, distances_.data(),
                               chunk);
            for (std::size_t k = 0; k < 4 && first + k < n_; ++k) {
                const std::size_t i = first + k;
                const double* distances = distances_.data() + k * chunk;
                for (std::size_t j = from; j < std::min(to, i); ++j) {
                    const double distance = distances[j - from];
                    if (std::isnan(distance)) throw CentroidLinkageNaN();
                    if (j == 0 || distance < best[i]) {
                        best[i] = distance;
                        nearest[i] = j;
                    }
                }
            }
        }
    }
}

void CentroidDissimilarity::loadQuery(std::size_t node) {
    const std::size_t slot = nodeSlot_[node];
    for (std::size_t c = 0; c < d_; ++c) query_[c] = at(slot, c);
}

void CentroidDissimilarity::scan(std::size_t count) {
    kernels().one(query_.data(), store_.data(), blocksFor(count), d_, distances_.data());
}

std::size_t CentroidDissimilarity::nearestBelow(std::size_t node, double& best) {
    loadQuery(node);
    if (node == newest_ && !coarse_.empty()) return nearestOfAll(node, best);
    scan(used_);
    std::size_t nearest = 2 * n_;  // none yet
    for (std::size_t slot = 0; slot < used_; ++slot) {
        const std::size_t other = slotNode_[slot];
        if (other >= node) continue;
        const double distance = distances_[slot];
        if (std::isnan(distance)) throw CentroidLinkageNaN();
        if (nearest == 2 * n_ || distance < best || (distance == best && other < nearest)) {
            best = distance;
            nearest = other;
        }
    }
    return nearest;
}

std::size_t CentroidDissimilarity::nearestOfAll(std::size_t node, double& best) {
    // Every other active node lies below the newest one. Its bound row (made by the merge
    // from its parts' rows, all zeros for a node made from parts without rows) rules out most
    // blocks at once: the exact distances of the block with the smallest bound give a best
    // distance b, and a block is looked at further only when some lane of it could be within
    // b. Those blocks get a single-precision pass over the coarse copy (half the bytes of the
    // exact one), which tightens their bounds, and only the blocks still open are computed
    // exactly. With u = 2^-24, q and x the exact points and S the single-precision sum over
    // rounded coordinates (d ≤ 2^20, |x| ≤ 10^15/√d):
    //   rounding a coordinate moves it by at most u|x| + 2^-150, so
    //   ‖q − x‖ ≥ ‖q̃ − x̃‖ − u(‖q‖ + ‖x‖) − 2^-148 √d;
    //   S ≤ ‖q̃ − x̃‖² (1 + γ) + d · 2^-148 with γ = 4(d + 1)u (rounding and underflow);
    //   the exact sum in double precision is within 1 ± 2 · 10^-10 of ‖q − x‖² once b is
    //   far from the subnormal range (below 10^-290 every block is computed).
    // A lane is passed over only when its exact distance certainly exceeds b, so it can
    // neither be nearer than b nor tie with it.
    const std::size_t self = nodeSlot_[node];
    const std::size_t blocks = blocksFor(used_);
    std::size_t nearest = 2 * n_;  // none yet
    BoundRow* row = rowOf(node);
    if (!row) {
        row = &newRow(node);
        std::fill_n(row->bounds.begin(), used_, 0.0);
        row->bounds[self] = infinity;
    }
    double* bounds = row->bounds.data();
    auto takeBlock = [&](std::size_t block) {
        kernels().one(query_.data(), store_.data() + block * lanes * d_, 1, d_, distances_.data());
        const std::size_t end = std::min(used_, (block + 1) * lanes);
        for (std::size_t slot = block * lanes; slot < end; ++slot) {
            if (slot == self) continue;
            const std::size_t other = slotNode_[slot];
            const double distance = distances_[slot - block * lanes];
            bounds[slot] = std::max(bounds[slot], distanceAtLeast(distance));
            if (nearest == 2 * n_ || distance < best || (distance == best && other < nearest)) {
                best = distance;
                nearest = other;
            }
        }
    };
    // The smallest bound of each block (the node's own slot and the unused lanes hold infinity).
    auto blockMinima = [&](std::size_t from, std::size_t to) {
        for (std::size_t block = from; block < to; ++block) {
            const double* lane = bounds + block * lanes;
            double smallest = lane[0];
            for (std::size_t l = 1; l < lanes; ++l) smallest = std::min(smallest, lane[l]);
            blockMinima_[block] = smallest;
        }
    };
    blockMinima_.resize(blocksFor(n_));
    blockMinima(0, blocks);
    std::size_t seedBlock = 0;
    for (std::size_t block = 1; block < blocks; ++block) {
        if (blockMinima_[block] < blockMinima_[seedBlock]) seedBlock = block;
    }
    takeBlock(seedBlock);
    blockMinima(seedBlock, seedBlock + 1);
    auto isOpen = [&](std::size_t block) { return best < 1e-290 || !(blockMinima_[block] > boundOver(best)); };
    open_.clear();
    for (std::size_t block = 0; block < blocks; ++block) {
        if (block != seedBlock && isOpen(block)) open_.push_back(block);
    }

    if (open_.size() > 2) {
        for (std::size_t c = 0; c < d_; ++c) coarseQuery_[c] = static_cast<float>(query_[c]);
        const double u = 0x1p-24 * (1 + 1e-6);
        const double dimension = static_cast<double>(d_);
        const CoarseTerms terms{dimension * 0x1p-148, 4 * (dimension + 1) * 0x1p-24,
                                u * norms_[self] + 0x1p-148 * std::sqrt(dimension), u};
        // Runs of consecutive open blocks go through the kernel together.
        for (std::size_t i = 0; i < open_.size();) {
            std::size_t j = i + 1;
            while (j < open_.size() && open_[j] == open_[j - 1] + 1) ++j;
            const std::size_t first = open_[i] * lanes;
            const std::size_t end = (open_[j - 1] + 1) * lanes;
            kernels().coarse(coarseQuery_.data(), coarse_.data() + first * d_, j - i, d_, coarseDistances_.data() + first);
            kernels().loosen(coarseDistances_.data() + first, norms_.data() + first, bounds + first, end - first, terms);
            blockMinima(open_[i], open_[j - 1] + 1);
            i = j;
        }
    }
    // The blocks still open: the one of the smallest bound first, which brings b down most,
    // then the rest in order.
    std::size_t first = open_.size();
    for (std::size_t i = 0; i < open_.size(); ++i) {
        if (first == open_.size() || blockMinima_[open_[i]] < blockMinima_[open_[first]]) first = i;
    }
    if (first < open_.size() && isOpen(open_[first])) takeBlock(open_[first]);
    for (std::size_t i = 0; i < open_.size(); ++i) {
        if (i != first && isOpen(open_[i])) takeBlock(open_[i]);
    }
    return nearest;
}

CentroidDissimilarity::BoundRow* CentroidDissimilarity::rowOf(std::size_t node) {
    for (BoundRow& row : rows_) {
        if (row.node == node) return &row;
    }
    return nullptr;
}

CentroidDissimilarity::BoundRow& CentroidDissimilarity::newRow(std::size_t node) {
    if (rows_.size() < maxRows) {
        rows_.push_back({node, std::vector<double>(blocksFor(n_) * lanes, infinity)});
    } else {
        std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
        rows_.back().node = node;
    }
    return rows_.back();
}

void CentroidDissimilarity::dropRow(std::size_t node) {
    for (auto row = rows_.begin(); row != rows_.end(); ++row) {
        if (row->node == node) {
            rows_.erase(row);
            return;
        }
    }
}

void CentroidDissimilarity::mergeRows(std::size_t a, std::size_t b, std::size_t k, double squaredDistance) {
    const std::size_t slotA = nodeSlot_[a];
    const std::size_t slotB = nodeSlot_[b];
    const std::size_t last = used_ - 1;
    const double m1 = static_cast<double>(members_[a]) / static_cast<double>(members_[a] + members_[b]);
    const double m2 = static_cast<double>(members_[b]) / static_cast<double>(members_[a] + members_[b]);
    // At least the true ‖a − b‖² and ‖a − b‖.
    const double upper = squaredDistance * (1 + 2e-10) + 1e-300;
    const double gap = std::sqrt(upper) * (1 + 1e-15);
    const double cross = m1 * m2 * upper * (1 + 1e-15);
    // How far the stored centroid (each coordinate a rounded fused multiply-add, then a
    // rounded division) can lie from the true one: three roundings of the larger part.
    const double drift = 3.1 * 0x1p-53 * std::max(norms_[slotA], norms_[slotB]) + 1e-300;
    // A bound to the new node from bounds to its two parts: the centroid identity, less the
    // rounding of its own arithmetic (the weights m₁/M and m₂/M each rounded once) and the
    // centroid's drift.
    const auto combine = [m1, m2, cross, drift](double toA, double toB) {
        const double parts = m1 * toA * toA + m2 * toB * toB;
        const double value = parts - cross - 1e-14 * (parts + cross);
        return std::max(0.0, std::sqrt(std::max(0.0, value)) * (1 - 1e-15) - drift);
    };

    const BoundRow* rowA = rowOf(a);
    const BoundRow* rowB = rowOf(b);
    const bool made = rowA || rowB;
    if (made) {
        rowScratch_.resize(blocksFor(n_) * lanes, infinity);
        double* out = rowScratch_.data();
        // A bound to one part from a bound to the other: ‖x − b‖ ≥ ‖x − a‖ − ‖a − b‖.
        if (rowA && rowB) {
            const double *toA = rowA->bounds.data(), *toB = rowB->bounds.data();
            for (std::size_t slot = 0; slot < used_; ++slot) out[slot] = combine(toA[slot], toB[slot]);
        } else {
            const ThroughTerms terms{rowA ? m1 : m2, rowA ? m2 : m1, gap, cross, drift};
            kernels().through((rowA ? rowA : rowB)->bounds.data(), out, used_, terms);
        }
        // The new node takes a's slot, then the last slot's point moves into b's: when a's slot
        // was the last, that moves the new node itself, so its own entry must be set first.
        // The scratch row last served when more slots were in use: past the last one it may
        // hold old bounds, which the block minima would read up to the end of its block.
        out[slotA] = infinity;
        out[slotB] = out[last];
        std::fill(out + last, out + blocksFor(used_) * lanes, infinity);
    }
    dropRow(a);
    dropRow(b);
    for (BoundRow& row : rows_) {
        row.bounds[slotA] = combine(row.bounds[slotA], row.bounds[slotB]);
        row.bounds[slotB] = row.bounds[last];
        row.bounds[last] = infinity;
    }
    if (made) std::swap(newRow(k).bounds, rowScratch_);
}

void CentroidDissimilarity::merge(std::size_t a, std::size_t b, std::size_t k, double squaredDistance) {
    if (!coarse_.empty()) mergeRows(a, b, k, squaredDistance);
    const std::size_t slotA = nodeSlot_[a];
    const std::size_t slotB = nodeSlot_[b];
    const double m1 = static_cast<double>(members_[a]);
    const double m2 = static_cast<double>(members_[b]);
    const double total = m1 + m2;
    for (std::size_t c = 0; c < d_; ++c) at(slotA, c) = std::fma(at(slotA, c), m1, at(slotB, c) * m2) / total;
    slotNode_[slotA] = k;
    nodeSlot_[k] = slotA;
    members_[k] = members_[a] + members_[b];
    newest_ = k;
    if (!coarse_.empty()) storeCoarse(slotA);

    // The last slot fills b's.
    const std::size_t last = --used_;
    if (slotB != last) {
        for (std::size_t c = 0; c < d_; ++c) at(slotB, c) = at(last, c);
        if (!coarse_.empty()) storeCoarse(slotB);
        slotNode_[slotB] = slotNode_[last];
        nodeSlot_[slotNode_[slotB]] = slotB;
    }
}

}  // namespace aurivox::detail
