#pragma once

#include <cstdint>
#include <vector>

#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The host-side arithmetic between the StyleTTS 2 stages. Matrices are flat row-major float
// arrays with their dimensions beside them (channel c, frame t of a channels × frames array at
// c · frames + t). Stateless; any thread may call.
//
// Input that breaks an operation's preconditions (a size that does not match its dimensions,
// a style vector that is not 256 long, a negative duration, a dimension beyond 32 bits) is
// refused with StyleTTS2Error::invalidTensorShape naming the operation.
class StyleTTS2GlueOps {
public:
    struct Alignment {
        std::vector<float> matrix;  // tokens × totalFrames
        std::int64_t totalFrames = 0;
    };

    struct BlendedStyle {
        std::vector<float> ref128;  // acoustic half, for the decoders
        std::vector<float> s128;    // prosodic half, for the duration and pitch predictors
    };

    // One frame count per token from duration logits [1, T, C]: the sum over the C bins of the
    // logits' sigmoids (in single precision, read through the array's own indexing), rounded
    // half away from zero, at least 1. Another rank: invalidTensorShape "duration_logits".
    static std::vector<std::int64_t> roundDurations(const platform::coreml::MLMultiArray& logits);

    // The tokens × frames matrix whose row i is 1 over token i's run of frames, 0 elsewhere.
    static Alignment buildAlignmentMatrix(const std::vector<std::int64_t>& durations);

    // features (channels × realN) · alignment (realN × totalFrames), a single-precision BLAS
    // product: channels × totalFrames.
    static std::vector<float> matmulAligned(const std::vector<float>& features, std::int64_t channels,
                                            std::int64_t realN, const std::vector<float>& alignment,
                                            std::int64_t totalFrames);

    // The cols × rows transpose of a rows × cols matrix.
    static std::vector<float> transposeLast2D(const std::vector<float>& matrix, std::int64_t rows, std::int64_t cols);

    // Every channel one frame later: frame 0 repeated, the last frame dropped.
    static std::vector<float> hifiganShift(const std::vector<float>& input, std::int64_t channels,
                                           std::int64_t frames);

    // ref128[i] = alpha · sPred[i] + (1 − alpha) · refS[i];
    // s128[i] = beta · sPred[128 + i] + (1 − beta) · refS[128 + i].
    static BlendedStyle blendStyle(const std::vector<float>& sPred256, const std::vector<float>& refS256, float alpha,
                                   float beta);
};

}  // namespace aurivox
