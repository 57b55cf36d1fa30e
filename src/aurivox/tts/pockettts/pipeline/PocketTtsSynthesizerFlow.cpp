/*
 * Turns one transformer output into a latent with a single model prediction. flowDecode draws
 * noise from the caller's generator, packs it and the flattened transformer output as the two
 * model inputs, and lets readFlowLatent pick and check the result. Nothing is kept here between
 * calls; the generator is the only thing that moves on, so the order of calls sharing one decides
 * which noise each gets.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerFlow.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsArrayValues.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox::PocketTtsSynthesizer {

namespace {

using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLModel;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

constexpr std::int64_t synthesizerFlowLatentDim = PocketTtsConstants::latentDim;

// Twice pi rounded down to single precision: the seeded audio depends on this exact constant.
constexpr float twoPi = 6.283185F;
// Stops the build if the literal ever becomes another bit pattern; the float nearest to twice pi
// is 0x40C90FDB, one step higher.
static_assert(std::bit_cast<std::uint32_t>(twoPi) == 0x40C90FDAU);
// 2^-149, the smallest positive (subnormal) float.
constexpr float smallestPositive = 0x1.0p-149F;
// A power of two, so the multiplication adds no rounding of its own: a draw of 8,388,608 becomes
// exactly 0.5.
constexpr float unitStep = 0x1.0p-24F;

}  // namespace

std::vector<float> gaussianNoise(float temperature, SeededRNG& rng) {
    const float scale = std::sqrt(temperature);
    std::vector<float> noise(static_cast<std::size_t>(synthesizerFlowLatentDim));
    for (auto& value : noise) {
        // Two separate statements fix the order of the draws; two calls inside one expression
        // could run in either order and change the seeded noise.
        const std::uint32_t k1 = rng.nextUnitStep();
        const std::uint32_t k2 = rng.nextUnitStep();
        // The addend counts only for k1 = 0, where the logarithm is about -103.3 instead of minus
        // infinity; for a larger k1 it is lost in rounding.
        const float u1 = static_cast<float>(k1) * unitStep + smallestPositive;
        const float u2 = static_cast<float>(k2) * unitStep;
        value = scale * (std::sqrt(-2.0F * std::log(u1)) * std::cos(twoPi * u2));
    }
    return noise;
}

MLMultiArrayPtr reshapeToFlat(const MLMultiArray& array, std::int64_t dim) {
    auto values = detail::leadingFloats(array, dim);
    if (!values) {
        std::string message("Cannot flatten an array of ");
        message.append(std::to_string(array.count())).append(" values to [1, ");
        message.append(std::to_string(dim)).append("]");
        throw PocketTTSError::processingFailed(std::move(message));
    }
    return detail::float32Array({1, dim}, *values);
}

std::vector<float> readFlowLatent(const MLFeatureProvider& outputs) {
    // Output names come ordered by name, so the fallback is the smallest name.
    const auto names = outputs.featureNames();
    std::string name;
    if (names.contains("latent_final")) {
        name = "latent_final";
    } else if (!names.empty()) {
        name = *names.begin();
    }
    const auto value = outputs.featureValue(name);
    if (!value || !value->multiArrayValue())
        throw PocketTTSError::processingFailed("Missing fused flow decoder latent_final output");
    const auto& array = *value->multiArrayValue();
    auto latent = detail::leadingFloats(array, synthesizerFlowLatentDim);
    if (!latent) {
        std::string message("Fused flow decoder output ");
        message.append(name).append(" holds ").append(std::to_string(array.count()));
        message.append(" values, expected ").append(std::to_string(synthesizerFlowLatentDim));
        throw PocketTTSError::processingFailed(std::move(message));
    }
    // The move takes the vector out of the local optional; returning the dereferenced optional
    // itself would copy it.
    return std::move(*latent);
}

std::vector<float> flowDecode(const MLMultiArray& transformerOut, float temperature, const MLModel& model,
                              SeededRNG& rng) {
    // Drawn before the transformer output is checked, so a call that fails on a short array has
    // still advanced the generator.
    const auto noise = gaussianNoise(temperature, rng);
    auto latentInit = detail::float32Array({1, synthesizerFlowLatentDim}, noise);

    std::map<std::string, MLFeatureValue> inputs;
    inputs.insert_or_assign("transformer_out",
                            MLFeatureValue(reshapeToFlat(transformerOut, PocketTtsConstants::transformerDim)));
    inputs.insert_or_assign("latent_init", MLFeatureValue(std::move(latentInit)));
    const auto outputs = model.prediction(MLDictionaryFeatureProvider(std::move(inputs)));
    return readFlowLatent(*outputs);
}

}  // namespace aurivox::PocketTtsSynthesizer
