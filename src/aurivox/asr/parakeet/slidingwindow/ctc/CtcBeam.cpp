/*
 * Adds two probabilities held as logarithms, factoring out the larger so that large inputs do not
 * overflow exp.
 */
#include "aurivox/asr/parakeet/slidingwindow/ctc/CtcBeam.h"

namespace aurivox {

float logAddExp(float a, float b) {
    constexpr float negativeInfinity = -std::numeric_limits<float>::infinity();
    // With both at negative infinity, a - m below would be not-a-number.
    if (a == negativeInfinity) return b;
    if (b == negativeInfinity) return a;
    const float m = a <= b ? b : a;
    return m + std::log(std::exp(a - m) + std::exp(b - m));
}

}  // namespace aurivox
