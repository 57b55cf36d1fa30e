/*
 * Copies the leading frames of the encoder's output into a packed float vector, and can carry such
 * frames into another value space through a 32-value latent. extractConditioning chooses between
 * one bulk copy and an element-by-element gather by looking at the strides. Its packed layout is
 * what reproject expects, provided the frames are 1,024 values wide. Sizes are checked before any
 * raw pointer is used, since neither the copies nor the matrix products check bounds. cloneVoice
 * calls checkProjection early, and reproject calls it again for its own sake.
 */
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsClonerConditioning.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "platform/accelerate/BLAS.h"
#include "platform/coreml/Float16.h"

namespace aurivox::detail::PocketTtsClonerConditioning {

namespace {

using platform::coreml::Float16;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
namespace BLAS = platform::accelerate::BLAS;

constexpr std::size_t conditioningWidth = 1'024;
constexpr std::size_t latentWidth = 32;
// 1,024 x 32 = 32,768, the number written out in checkProjection's message, so the two must change
// together.
constexpr std::size_t matrixValues = conditioningWidth * latentWidth;

// value (i, j) of the array, read from storage offset i × s1 + j × s2 of batch 0.
template <typename Read>
void gather(std::vector<float>& values, std::int64_t frames, std::int64_t embDim, std::int64_t frameStride,
            std::int64_t valueStride, Read read) {
    // Source rows may be padded, but the rows written are packed. With a frame stride of 1,088 and
    // 1,024 values per frame, value (2, 5) is read at 2 x 1,088 + 5 = 2,181 and written at 2 x
    // 1,024 + 5 = 2,053.
    for (std::int64_t i = 0; i < frames; ++i) {
        float* row = values.data() + i * embDim;
        for (std::int64_t j = 0; j < embDim; ++j) row[j] = read(i * frameStride + j * valueStride);
    }
}

}  // namespace

std::vector<float> extractConditioning(const MLMultiArray& output, std::int64_t frames, std::int64_t embDim) {
    const auto& shape = output.shape();
    // Comes first because the next check, and its message, index all three dimensions.
    if (shape.size() != 3)
        throw PocketTTSError::processingFailed("Conditioning output has rank " + std::to_string(shape.size()) +
                                               ", expected 3");
    // Asking for fewer frames than the output has is allowed, and is how the caller drops the
    // padding frames.
    if (shape[0] < 1 || frames <= 0 || embDim <= 0 || frames > shape[1] || embDim > shape[2]) {
        std::string text = "Conditioning extraction of ";
        text += std::to_string(frames);
        text += " x ";
        text += std::to_string(embDim);
        text += " values does not fit an output of ";
        text += std::to_string(shape[1]);
        text += " x ";
        text += std::to_string(shape[2]);
        throw PocketTTSError::processingFailed(text);
    }
    const auto& strides = output.strides();
    // Strides count elements, not bytes, as the offsets built from them index typed pointers. The
    // stride of dimension 0 is not needed because only batch 0 is read.
    const std::int64_t frameStride = strides[1];
    const std::int64_t valueStride = strides[2];
    // With these strides value (i, j) lies at i × embDim + j: the first frames × embDim stored
    // values, in order.
    const bool contiguous = valueStride == 1 && frameStride == embDim;
    // Both factors are positive after the check above, so the cast cannot wrap a negative number.
    const auto count = static_cast<std::size_t>(frames * embDim);
    std::vector<float> values(count);

    switch (output.dataType()) {
        case MLMultiArrayDataType::float16: {
            // Half floats are held as raw 16-bit patterns and must be widened, not cast from
            // integer to float.
            const auto* halves = static_cast<const std::uint16_t*>(output.dataPointer());
            if (contiguous) {
                Float16::convert(halves, values.data(), count);
            } else {
                gather(values, frames, embDim, frameStride, valueStride,
                       [halves](std::int64_t offset) { return Float16::toFloat(halves[offset]); });
            }
            break;
        }
        case MLMultiArrayDataType::float32: {
            const auto* floats = static_cast<const float*>(output.dataPointer());
            if (contiguous) {
                // Takes just the requested frames: 13 frames of 1,024 values copy 13,312 floats,
                // even if the array holds 125 frames.
                std::memcpy(values.data(), floats, count * sizeof(float));
            } else {
                gather(values, frames, embDim, frameStride, valueStride,
                       [floats](std::int64_t offset) { return floats[offset]; });
            }
            break;
        }
        case MLMultiArrayDataType::float64:
        case MLMultiArrayDataType::int32:
            // Read by value: taking their bytes as 32-bit floats would give noise.
            gather(values, frames, embDim, frameStride, valueStride, [&output](std::int64_t offset) {
                // Narrowing may round: doubles lose digits, and integers beyond 2^24 in magnitude
                // may not be exact.
                return static_cast<float>(output.valueAtStorageOffset(offset));
            });
            break;
    }
    return values;
}

// Only the value counts are compared. That each matrix is stored row by row as 1,024 x 32 is a
// precondition on the caller.
void checkProjection(const PocketTtsVoiceCloner::SpeakerProjection& projection) {
    if (projection.encoderRecoverPinv.size() == matrixValues && projection.targetProj.size() == matrixValues) return;
    std::string text = "Speaker projection matrices must hold 32768 values each, got ";
    text += std::to_string(projection.encoderRecoverPinv.size());
    text += " and ";
    text += std::to_string(projection.targetProj.size());
    throw PocketTTSError::processingFailed(text);
}

std::vector<float> reproject(std::span<const float> conditioning, std::int64_t frames,
                             const PocketTtsVoiceCloner::SpeakerProjection& projection) {
    checkProjection(projection);
    // The test for a positive frame count must precede the cast to an unsigned size.
    if (frames <= 0 || conditioning.size() != static_cast<std::size_t>(frames) * conditioningWidth) {
        std::string text = "Speaker projection needs frames of 1024 values, got ";
        text += std::to_string(conditioning.size());
        text += " values for ";
        text += std::to_string(frames);
        text += " frames";
        throw PocketTTSError::processingFailed(text);
    }
    const auto rows = static_cast<std::size_t>(frames);
    // L (V × 32) = C (V × 1024) × encoderRecoverPinv (1024 × 32).
    std::vector<float> latent(rows * latentWidth);
    // The leading dimensions are the stored row lengths, and the 0.0F factor makes the product
    // replace the contents of latent. For 13 frames, 13 x 1,024 times 1,024 x 32 gives 13 x 32.
    BLAS::sgemm(BLAS::Transpose::none, BLAS::Transpose::none, rows, latentWidth, conditioningWidth, 1.0F,
                conditioning.data(), conditioningWidth, projection.encoderRecoverPinv.data(), latentWidth, 0.0F,
                latent.data(), latentWidth);
    // R (V × 1024) = L × transpose(targetProj), targetProj stored 1024 × 32.
    std::vector<float> result(rows * conditioningWidth);
    // Transposing makes targetProj act as 32 x 1,024, yet its leading dimension stays 32, the row
    // length in storage. The 13 x 32 latent thus becomes 13 x 1,024 again, the same count as the
    // input.
    BLAS::sgemm(BLAS::Transpose::none, BLAS::Transpose::transpose, rows, conditioningWidth, latentWidth, 1.0F,
                latent.data(), latentWidth, projection.targetProj.data(), latentWidth, 0.0F, result.data(),
                conditioningWidth);
    return result;
}

}  // namespace aurivox::detail::PocketTtsClonerConditioning
