#pragma once

#include <vector>

namespace aurivox {

// Vector routines shared by the diarizers. Plain loops with 32-bit accumulation, so sums
// (and the thresholds compared against them) come out the same on every run.
class VDSPOperations {
public:
    VDSPOperations() = delete;

    // Every value times 1 / max(Euclidean norm, 1e-12): unit length, except that an all-zero
    // array stays all zero and an empty one stays empty.
    static std::vector<float> l2Normalize(const std::vector<float>& values);

    // log(sum(exp(x))), computed as m + log(sum(exp(x - m))) with m the largest value so
    // nothing overflows. Empty input gives -infinity; so does input that is all -infinity,
    // and any +infinity gives +infinity (the shift by m would otherwise turn both into NaN).
    static float logSumExp(const std::vector<float>& values);
};

}  // namespace aurivox
