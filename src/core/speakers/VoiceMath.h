#pragma once

#include <vector>

namespace mirelo {

// The two vector operations every comparison of remembered voices uses. Vectors of different
// lengths never count as similar and are left out of means. Pure; safe on any thread.
class VoiceMath {
public:
    // Cosine similarity accumulated in 32-bit floats: 0 when either vector is empty, the
    // lengths differ or either norm is not positive; otherwise the plain quotient, not clamped
    // (so it may stray a rounding error outside -1...1).
    static float cosine(const std::vector<float>& a, const std::vector<float>& b);

    // Element-wise mean of the vectors as long as the first one; vectors of any other length
    // are skipped. Empty for no vectors or an empty first vector.
    static std::vector<float> mean(const std::vector<std::vector<float>>& vectors);
};

}  // namespace mirelo
