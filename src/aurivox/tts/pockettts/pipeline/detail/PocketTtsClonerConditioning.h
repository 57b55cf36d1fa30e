#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "aurivox/tts/pockettts/pipeline/PocketTtsVoiceCloner.h"
#include "platform/coreml/MLMultiArray.h"

// The two numeric steps of voice cloning, apart from the model run so they can be checked on
// arrays of any layout. Errors are PocketTTSError::processingFailed.
namespace aurivox::detail::PocketTtsClonerConditioning {

// The first `frames` frames of `embDim` values of an encoder output [1, F, D] (batch 0),
// frame-major: value j of frame i at i × embDim + j. A contiguous array (innermost stride 1
// and frame stride embDim) is read in one pass; any other layout is gathered through its
// strides. Half precision is converted, single precision copied, and double or 32-bit integer
// elements are read by value. Fails unless 0 < frames <= F and 0 < embDim <= D of a
// three-dimensional array holding at least one batch.
std::vector<float> extractConditioning(const platform::coreml::MLMultiArray& output, std::int64_t frames,
                                       std::int64_t embDim);

// Carries `frames` frames of 1,024 encoder values into the pack's space: the 32-value latent
// C × encoderRecoverPinv, then latent × transpose(targetProj), both single-precision products.
// Fails before any product when the conditioning is not frames × 1,024 values or a matrix
// does not hold 1,024 × 32 values.
std::vector<float> reproject(std::span<const float> conditioning, std::int64_t frames,
                             const PocketTtsVoiceCloner::SpeakerProjection& projection);

// Fails (before any product) unless both matrices hold 1,024 × 32 values.
void checkProjection(const PocketTtsVoiceCloner::SpeakerProjection& projection);

}  // namespace aurivox::detail::PocketTtsClonerConditioning
