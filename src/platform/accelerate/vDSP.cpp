#include "platform/accelerate/vDSP.h"

#include <cstring>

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

}  // namespace platform::accelerate::vDSP
