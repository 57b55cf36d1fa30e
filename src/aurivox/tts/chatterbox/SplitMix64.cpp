#include "aurivox/tts/chatterbox/SplitMix64.h"

#if defined(__x86_64__)
#include <immintrin.h>

// glibc's vector math library (libmvec): four doubles at a time, AVX2 calling convention, within
// 4 ulp of the exact result.
extern "C" __m256d _ZGVdN4v_log(__m256d);
extern "C" __m256d _ZGVdN4v_cos(__m256d);
#endif

namespace aurivox {
namespace {

constexpr double twoPi = 6.283185307179586;

#if defined(__x86_64__)
// A vector value becomes the scalar path's float whenever no float rounding boundary lies within
// 2^-45 of it relative: far wider than the few ulp by which the vector and the scalar logarithms
// and cosines can differ. The rare value near a boundary (about one in two million) is computed
// again as the scalar path does.
__attribute__((target("avx2"))) std::size_t fillFourAtATime(SplitMix64& rng, float* out, std::size_t count) {
    constexpr double margin = 0x1.0p-45;
    alignas(32) double logOf[4];
    alignas(32) double angle[4];
    alignas(32) double value[4];
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        for (int k = 0; k < 4; ++k) {
            logOf[k] = std::fmax(rng.uniform(), 1e-12);
            angle[k] = twoPi * rng.uniform();
        }
        const __m256d logs = _ZGVdN4v_log(_mm256_load_pd(logOf));
        const __m256d cosines = _ZGVdN4v_cos(_mm256_load_pd(angle));
        const __m256d radius = _mm256_sqrt_pd(_mm256_mul_pd(_mm256_set1_pd(-2.0), logs));
        _mm256_store_pd(value, _mm256_mul_pd(radius, cosines));
        for (int k = 0; k < 4; ++k) {
            const auto rounded = static_cast<float>(value[k]);
            const bool clearOfBoundary = static_cast<float>(value[k] * (1.0 - margin)) == rounded &&
                                         static_cast<float>(value[k] * (1.0 + margin)) == rounded;
            out[i + static_cast<std::size_t>(k)] =
                clearOfBoundary ? rounded
                                : static_cast<float>(std::sqrt(-2.0 * std::log(logOf[k])) * std::cos(angle[k]));
        }
    }
    return i;
}
#endif

}  // namespace

void SplitMix64::fillGaussians(float* out, std::size_t count) {
    std::size_t done = 0;
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) done = fillFourAtATime(*this, out, count);
#endif
    for (; done < count; ++done) out[done] = gaussian();
}

}  // namespace aurivox
