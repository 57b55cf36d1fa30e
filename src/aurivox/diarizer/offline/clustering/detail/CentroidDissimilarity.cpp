#include "aurivox/diarizer/offline/clustering/detail/CentroidDissimilarity.h"

#include <algorithm>
#include <cmath>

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

#endif

struct Kernels {
    OneQuery one;
    FourQueries four;
    Coarse coarse;
};

// The widest build the processor runs, chosen once.
const Kernels& kernels() {
    static const Kernels chosen = [] {
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f")) return Kernels{avx512One, avx512Four, avx2Coarse};
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return Kernels{avx2One, avx2Four, avx2Coarse};
#endif
        return Kernels{baselineOne, baselineFour, baselineCoarse};
    }();
    return chosen;
}

std::size_t blocksFor(std::size_t slots) { return (slots + lanes - 1) / lanes; }

// The slots of one chunk of the initial neighbours: whole blocks, about chunkBytes.
std::size_t chunkSlots(std::size_t d) {
    return std::max<std::size_t>(1, chunkBytes / (lanes * d * sizeof(double))) * lanes;
}

}  // namespace

CentroidDissimilarity::CentroidDissimilarity(const double* data, std::size_t n, std::size_t d)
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
        members_[i] = 1;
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
    // Every other active node lies below the newest one. A single-precision pass over the
    // coarse copy reads half the bytes of the exact one; the exact distances of the block
    // holding its smallest value give a best distance b, and a block is computed exactly
    // only when some lane of it could be within b. With u = 2^-24, q and x the exact points
    // and S the single-precision sum over rounded coordinates (d ≤ 2^20, |x| ≤ 10^15/√d):
    //   rounding a coordinate moves it by at most u|x| + 2^-150, so
    //   ‖q − x‖ ≥ ‖q̃ − x̃‖ − u(‖q‖ + ‖x‖) − 2^-148 √d;
    //   S ≤ ‖q̃ − x̃‖² (1 + γ) + d · 2^-148 with γ = 4(d + 1)u (rounding and underflow);
    //   the exact sum in double precision is within 1 ± 2 · 10^-10 of ‖q − x‖² once b is
    //   far from the subnormal range (below 10^-290 every block is computed).
    // A lane is passed over only when ‖q − x‖ certainly exceeds √b by 10^-9 of itself, so it
    // can neither be nearer than b nor tie with it.
    const std::size_t self = nodeSlot_[node];
    for (std::size_t c = 0; c < d_; ++c) coarseQuery_[c] = static_cast<float>(query_[c]);
    const std::size_t blocks = blocksFor(used_);
    kernels().coarse(coarseQuery_.data(), coarse_.data(), blocks, d_, coarseDistances_.data());

    std::size_t seed = self == 0 ? 1 : 0;
    for (std::size_t slot = 0; slot < used_; ++slot) {
        if (slot != self && coarseDistances_[slot] < coarseDistances_[seed]) seed = slot;
    }
    std::size_t nearest = 2 * n_;  // none yet
    auto takeBlock = [&](std::size_t block) {
        kernels().one(query_.data(), store_.data() + block * lanes * d_, 1, d_, distances_.data());
        const std::size_t end = std::min(used_, (block + 1) * lanes);
        for (std::size_t slot = block * lanes; slot < end; ++slot) {
            if (slot == self) continue;
            const std::size_t other = slotNode_[slot];
            const double distance = distances_[slot - block * lanes];
            if (nearest == 2 * n_ || distance < best || (distance == best && other < nearest)) {
                best = distance;
                nearest = other;
            }
        }
    };
    const std::size_t seedBlock = seed / lanes;
    takeBlock(seedBlock);
    const double bound = best;

    const double u = 0x1p-24;
    const double dimension = static_cast<double>(d_);
    const double gamma = 4 * (dimension + 1) * u;
    const double underflow = dimension * 0x1p-148;
    const double rootBest = std::sqrt(bound) * (1 + 1e-9);
    const double offset = u * (1 + 1e-6) * norms_[self] + 0x1p-148 * std::sqrt(dimension) + rootBest;
    const double slope = u * (1 + 1e-6);
    for (std::size_t block = 0; block < blocks; ++block) {
        if (block == seedBlock) continue;
        const std::size_t end = std::min(used_, (block + 1) * lanes);
        for (std::size_t slot = block * lanes; slot < end; ++slot) {
            if (slot == self) continue;
            const double reach = offset + slope * norms_[slot];
            const double threshold = (reach * reach * (1 + gamma) + underflow) * (1 + 1e-9);
            if (bound < 1e-290 || !(static_cast<double>(coarseDistances_[slot]) > threshold)) {
                takeBlock(block);
                break;
            }
        }
    }
    return nearest;
}

void CentroidDissimilarity::merge(std::size_t a, std::size_t b, std::size_t k) {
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
