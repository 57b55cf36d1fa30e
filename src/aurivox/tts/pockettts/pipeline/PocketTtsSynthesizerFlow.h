#pragma once

#include <cstdint>
#include <vector>

#include "aurivox/tts/pockettts/pipeline/SeededRNG.h"
#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"

// Flow decoding: one step's transformer output and seeded Gaussian noise become the frame's
// 32-value latent through the fused flow decoder (one prediction per frame). Plain functions;
// the caller owns the generator and passes it in for the call. Failures of this file are
// PocketTTSError::processingFailed; array creation and prediction failures pass through.
namespace aurivox::PocketTtsSynthesizer {

// The frame latent of one step. The noise is 32 single-precision Box-Muller values (cosine
// branch) scaled by sqrt(temperature): for each value k1, then k2, are drawn with
// rng.nextUnitStep(), u1 = k1 x 2^-24 + 2^-149 (so the logarithm never sees 0), u2 = k2 x 2^-24,
// noise = sqrt(t) x (sqrt(-2 ln u1) x cos(6.283185 u2)), all in float. The same seed therefore
// gives bit-identical noise on every run, and temperature 0 gives zero noise. The generator
// continues from where the call leaves it (64 or more draws).
//
// "transformer_out" is reshapeToFlat(transformerOut, 1024) and "latent_init" the noise as
// float32 [1, 32]; the result is readFlowLatent of the prediction.
//
// The temperature is used as given: a negative or NaN one makes every noise value NaN. The
// synthesis and session entry points refuse such temperatures before any frame is decoded.
std::vector<float> flowDecode(const platform::coreml::MLMultiArray& transformerOut, float temperature,
                              const platform::coreml::MLModel& model, SeededRNG& rng);

// The flow decoder's noise as flowDecode draws it (see above): 32 values, the generator advanced
// past them. The stateful engine takes it as its "latent_init".
std::vector<float> gaussianNoise(float temperature, SeededRNG& rng);

// The 32 latent values of a fused flow decoder's outputs: the output "latent_final" when there is
// one, otherwise the first output by name (the empty name when there are none). Fails with
// "Missing fused flow decoder latent_final output" when that output is absent or no multi-array,
// and with "Fused flow decoder output <name> holds <n> values, expected 32" when it is shorter.
// Values are read through their element type and strides.
std::vector<float> readFlowLatent(const platform::coreml::MLFeatureProvider& outputs);

// A float32 [1, dim] array holding the first dim values of the array (logical row-major order,
// read through its element type and strides). Fails with "Cannot flatten an array of <n> values
// to [1, <dim>]" when it holds fewer.
platform::coreml::MLMultiArrayPtr reshapeToFlat(const platform::coreml::MLMultiArray& array, std::int64_t dim);

}  // namespace aurivox::PocketTtsSynthesizer
