/*
 * Turns the raw outputs of the StyleTTS 2 stages into the inputs of the next ones on the CPU, with
 * BLAS and vDSP doing the matrix work. Duration logits become frame counts, the counts become a
 * 0/1 alignment matrix, and multiplying features by that matrix stretches them from one column per
 * token to one per frame. The transpose puts token-major features into the channel-major layout
 * that the product expects, and the shift then works on its result. Style blending stands apart
 * from this chain. Sizes are checked before data is indexed, because the matrices carry no
 * dimensions of their own.
 */
#include "aurivox/tts/styletts2/pipeline/synthesize/StyleTTS2GlueOps.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "aurivox/tts/styletts2/StyleTTS2Constants.h"
#include "aurivox/tts/styletts2/StyleTTS2Error.h"
#include "aurivox/tts/styletts2/pipeline/synthesize/StyleTTS2MultiArray.h"
#include "platform/accelerate/BLAS.h"
#include "platform/accelerate/vDSP.h"

namespace aurivox {

namespace BLAS = platform::accelerate::BLAS;
namespace vDSP = platform::accelerate::vDSP;

namespace {

// Bounds each dimension as well as the total frame count, so that products of two of them fit in
// 64 bits.
constexpr std::int64_t int32Limit = std::numeric_limits<std::int32_t>::max();

std::string dimensions(std::int64_t rows, std::int64_t cols) {
    return std::to_string(rows) + " × " + std::to_string(cols);
}

// Refuses a matrix whose dimensions are negative, beyond 32 bits or do not match its size.
void checkMatrix(const char* operation, const char* what, std::size_t size, std::int64_t rows, std::int64_t cols) {
    // The range test comes first because the casts below would turn a negative extent into a huge
    // unsigned one. With both extents under 2^31 the product stays below 2^62 and cannot wrap
    // round to match `size` by accident.
    const bool fits = rows >= 0 && cols >= 0 && rows <= int32Limit && cols <= int32Limit;
    if (fits && static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols) == size) return;
    throw StyleTTS2Error::invalidTensorShape(operation, std::string(what) + " of " + dimensions(rows, cols),
                                             std::to_string(size) + " values");
}

}  // namespace

std::vector<std::int64_t> StyleTTS2GlueOps::roundDurations(const platform::coreml::MLMultiArray& logits) {
    const auto& shape = logits.shape();
    // A leading extent of 0 has no element (0, i, j) to read.
    if (shape.size() != 3 || (shape[0] < 1 && shape[1] > 0 && shape[2] > 0)) {
        throw StyleTTS2Error::invalidTensorShape("duration_logits", "[1, T, C]", StyleTTS2MultiArray::shapeText(shape));
    }
    // The array may have padding between rows, so elements are located through the strides instead
    // of by i · bins + j. The first index is fixed at 0, so entries beyond the first along the
    // leading axis are ignored.
    const auto& strides = logits.strides();
    const std::int64_t tokens = shape[1];
    const std::int64_t bins = shape[2];
    std::vector<std::int64_t> durations(static_cast<std::size_t>(tokens));
    for (std::int64_t i = 0; i < tokens; ++i) {
        float sum = 0.0f;
        for (std::int64_t j = 0; j < bins; ++j) {
            const auto x = static_cast<float>(logits.valueAtStorageOffset(i * strides[1] + j * strides[2]));
            // Each bin adds between 0 and 1, so the sum estimates how many frames the token lasts.
            // Three logits of 0 give 3 · 0.5 = 1.5, which rounds to 2 frames.
            sum += 1.0f / (1.0f + std::exp(-x));
        }
        // std::round rounds halves away from zero (2.5 gives 3). A NaN logit gives no count at
        // all, which counts like a sum below 1.
        const float rounded = std::round(sum);
        // The NaN test must precede the cast, since converting NaN to an integer is undefined. The
        // floor of 1 gives each token at least one column in the alignment.
        durations[static_cast<std::size_t>(i)] = std::isnan(rounded) || rounded < 1.0f
                                                     ? 1
                                                     : static_cast<std::int64_t>(rounded);
    }
    return durations;
}

StyleTTS2GlueOps::Alignment StyleTTS2GlueOps::buildAlignmentMatrix(const std::vector<std::int64_t>& durations) {
    std::int64_t total = 0;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        const auto d = durations[i];
        // Comparing d with the room left, instead of adding first, keeps the check itself from
        // overflowing for a huge d. `total` never exceeds the limit here, so the subtraction
        // cannot go negative.
        if (d < 0 || d > int32Limit - total) {
            throw StyleTTS2Error::invalidTensorShape("buildAlignmentMatrix",
                                                     "durations of 0 or more, at most 2147483647 frames in all",
                                                     std::to_string(d) + " frames for token " + std::to_string(i));
        }
        total += d;
    }
    Alignment out;
    out.totalFrames = total;
    out.matrix.assign(durations.size() * static_cast<std::size_t>(total), 0.0f);
    // Durations {2, 1, 3} give 6 frames and the rows 110000, 001000 and 000111. A duration of 0
    // leaves its row all zero and does not move `start`, so each frame still belongs to exactly
    // one token.
    std::int64_t start = 0;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        float* row = out.matrix.data() + i * static_cast<std::size_t>(total);
        for (std::int64_t t = start; t < start + durations[i]; ++t) row[t] = 1.0f;
        start += durations[i];
    }
    return out;
}

std::vector<float> StyleTTS2GlueOps::matmulAligned(const std::vector<float>& features, std::int64_t channels,
                                                   std::int64_t realN, const std::vector<float>& alignment,
                                                   std::int64_t totalFrames) {
    // Both checks use the same realN, which is what proves that the inner dimensions of the
    // product agree.
    checkMatrix("matmulAligned", "features", features.size(), channels, realN);
    checkMatrix("matmulAligned", "alignment", alignment.size(), realN, totalFrames);
    const auto m = static_cast<std::size_t>(channels);
    const auto n = static_cast<std::size_t>(totalFrames);
    const auto k = static_cast<std::size_t>(realN);
    std::vector<float> out(m * n, 0.0f);
    // No tokens: nothing to add up (BLAS would refuse a row stride of 0).
    if (k == 0) return out;
    // With a matrix from buildAlignmentMatrix each frame column holds a single 1, so the product
    // repeats token columns: a channel [5, 7] with durations {2, 1} becomes [5, 5, 7]. The strides
    // are k, n and n because the rows are stored without gaps.
    BLAS::sgemm(BLAS::Transpose::none, BLAS::Transpose::none, m, n, k, 1.0f, features.data(), k, alignment.data(), n,
                0.0f, out.data(), n);
    return out;
}

std::vector<float> StyleTTS2GlueOps::transposeLast2D(const std::vector<float>& matrix, std::int64_t rows,
                                                     std::int64_t cols) {
    checkMatrix("transposeLast2D", "a matrix", matrix.size(), rows, cols);
    std::vector<float> out(matrix.size());
    // The two counts describe the result, cols rows of `rows` values each, hence their swapped
    // order.
    if (!out.empty()) vDSP::mtrans(matrix.data(), out.data(), static_cast<std::size_t>(cols), static_cast<std::size_t>(rows));
    return out;
}

std::vector<float> StyleTTS2GlueOps::hifiganShift(const std::vector<float>& input, std::int64_t channels,
                                                  std::int64_t frames) {
    checkMatrix("hifiganShift", "channels by frames", input.size(), channels, frames);
    // Zero frames pass the size check with an empty input, but the loop below reads from[0] for
    // each channel.
    if (channels > 0 && frames < 1) {
        throw StyleTTS2Error::invalidTensorShape("hifiganShift", "at least 1 frame", dimensions(channels, frames));
    }
    std::vector<float> out(input.size());
    const auto width = static_cast<std::size_t>(frames);
    for (std::size_t c = 0; c < static_cast<std::size_t>(channels); ++c) {
        const float* from = input.data() + c * width;
        float* to = out.data() + c * width;
        // A channel [a, b, c, d] becomes [a, a, b, c]. Writing to a separate buffer keeps the
        // source values intact while they move.
        to[0] = from[0];
        if (width > 1) std::memcpy(to + 1, from, (width - 1) * sizeof(float));
    }
    return out;
}

StyleTTS2GlueOps::BlendedStyle StyleTTS2GlueOps::blendStyle(const std::vector<float>& sPred256,
                                                             const std::vector<float>& refS256, float alpha,
                                                             float beta) {
    constexpr auto dim = static_cast<std::size_t>(StyleTTS2Constants::styleDim);
    constexpr auto split = static_cast<std::size_t>(StyleTTS2Constants::refSplit);
    // Both vectors are checked before the loop, which indexes them without bounds checks.
    for (const auto* style : {&sPred256, &refS256}) {
        if (style->size() != dim) {
            throw StyleTTS2Error::invalidTensorShape("blendStyle", "256 values", std::to_string(style->size()) + " values");
        }
    }
    BlendedStyle out{std::vector<float>(split), std::vector<float>(dim - split)};
    // One index fills both halves, which relies on `split` being exactly half of `dim`. The
    // weights are not clamped: 0 gives the reference, 1 the sampled style, and values outside that
    // range extrapolate. With alpha 0.25, a sampled 2 and a reference 4 give 0.5 + 3 = 3.5.
    for (std::size_t i = 0; i < split; ++i) {
        out.ref128[i] = alpha * sPred256[i] + (1.0f - alpha) * refS256[i];
        out.s128[i] = beta * sPred256[split + i] + (1.0f - beta) * refS256[split + i];
    }
    return out;
}

}  // namespace aurivox
