#include "platform/accelerate/vDSP.h"

#include <cstring>

namespace platform::accelerate::vDSP {

void vclr(float* c, std::size_t count) {
    if (count > 0) std::memset(c, 0, count * sizeof(float));
}

void mmov(const float* a, float* c, std::size_t count) {
    if (count > 0 && a != c) std::memmove(c, a, count * sizeof(float));
}

void vmul(const float* a, const float* b, float* c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) c[i] = a[i] * b[i];
}

void vadd(const float* a, const float* b, float* c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) c[i] = a[i] + b[i];
}

void vsma(const float* a, float b, const float* c, float* d, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) d[i] = a[i] * b + c[i];
}

void vsq(const float* a, float* c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) c[i] = a[i] * a[i];
}

float dotpr(const float* a, const float* b, std::size_t count) {
    float sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += a[i] * b[i];
    return sum;
}

void vsmul(const float* a, float s, float* c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) c[i] = a[i] * s;
}

}  // namespace platform::accelerate::vDSP
