/*
 * Prepares the arrays that go into the flow model and the vocoder and trims what comes out.
 * flowInputs joins the voice's prompt with the new tokens; vocoderInputs takes the flow's mel and
 * drops the prompt's share again, two frames per token. Both draw from the caller's generator, so
 * the order of the calls and of the draws inside them decides the noise. The mel and the flow
 * noise lie band by band with a stride of frameBucket, however few frames are in use.
 */
#include "aurivox/tts/chatterbox/detail/ChatterboxRendering.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "aurivox/tts/chatterbox/ChatterboxConstants.h"
#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/ChatterboxMLSupport.h"

namespace aurivox::detail::ChatterboxRendering {

namespace {

namespace C = ChatterboxConstants;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

// The single-precision pi the phases and the fade use, rounded toward zero (3.1415925).
const float pi = std::bit_cast<float>(0x40490FDAu);

MLMultiArrayPtr floats(std::vector<std::int64_t> shape) {
    return MLMultiArray::make(std::move(shape), MLMultiArrayDataType::float32);
}

MLMultiArrayPtr integer(std::int64_t value) {
    auto array = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    *static_cast<std::int32_t*>(array->dataPointer()) = static_cast<std::int32_t>(value);
    return array;
}

float* data(const MLMultiArrayPtr& array) { return static_cast<float*>(array->dataPointer()); }

}  // namespace

// tokenBucket must be at least P + S and frameBucket at least 2(P + S), since the copies and draws
// rely on that room. With P = 150 and S = 100, 250 token slots are filled and each band gets 500
// noise values.
Inputs flowInputs(const ChatterboxTables::Voice& voice, const std::vector<std::int64_t>& speechTokens,
                  std::int64_t tokenBucket, std::int64_t frameBucket, SplitMix64& rng) {
    const auto& prompt = voice.promptTokens;
    const auto promptCount = static_cast<std::int64_t>(prompt.size());
    const auto total = promptCount + static_cast<std::int64_t>(speechTokens.size());

    auto tokens = MLMultiArray::make({1, tokenBucket}, MLMultiArrayDataType::int32);
    auto* slots = static_cast<std::int32_t*>(tokens->dataPointer());
    std::copy(prompt.begin(), prompt.end(), slots);
    std::transform(speechTokens.begin(), speechTokens.end(), slots + promptCount,
                   [](std::int64_t token) { return static_cast<std::int32_t>(token); });

    auto promptFeat = floats({1, frameBucket, 80});
    // This array is laid out frame by frame, 80 values each, so the prompt's features fill its
    // start in one copy with no stride.
    std::copy(voice.promptFeat.values.begin(), voice.promptFeat.values.end(), data(promptFeat));
    auto embedding = floats({1, 192});
    std::copy(voice.embedding.begin(), voice.embedding.end(), data(embedding));

    auto z = floats({1, 80, frameBucket});
    float* noise = data(z);
    const std::int64_t frames = 2 * total;
    for (std::int64_t band = 0; band < 80; ++band) {
        // Rows start frameBucket apart though only 2(P + S) values are drawn for each; filling the
        // rest would move the generator further and change the bands that follow.
        float* row = noise + band * frameBucket;
        rng.fillGaussians(row, static_cast<std::size_t>(frames));
    }
    return {{"tokens", MLFeatureValue(tokens)},
            {"token_len", MLFeatureValue(integer(total))},
            {"prompt_len", MLFeatureValue(integer(promptCount))},
            {"prompt_feat", MLFeatureValue(promptFeat)},
            {"embedding", MLFeatureValue(embedding)},
            {"z", MLFeatureValue(z)}};
}

Inputs vocoderInputs(const ChatterboxTables::Voice& voice, const std::vector<float>& flowMel, std::int64_t melFrames,
                     std::int64_t frameBucket, SplitMix64& rng) {
    const auto skipped = 2 * static_cast<std::int64_t>(voice.promptTokens.size());
    auto mel = floats({1, 80, frameBucket});
    for (std::int64_t band = 0; band < 80; ++band) {
        // For 150 prompt tokens 300 frames are skipped, so band 1 is read from frameBucket + 300
        // and written from frameBucket.
        const float* from = flowMel.data() + band * frameBucket + skipped;
        std::copy(from, from + melFrames, data(mel) + band * frameBucket);
    }

    auto phases = floats({1, C::hiftHarmonics, 1});
    float* phase = data(phases);
    // Counting starts at 1, so entry 0 gets no draw. A u of 0.5 gives phase 0, and 0.75 gives pi /
    // 2. These draws must stay ahead of the noise to keep its values.
    for (std::int64_t harmonic = 1; harmonic < C::hiftHarmonics; ++harmonic) {
        const auto u = static_cast<float>(rng.uniform());
        phase[harmonic] = (2.0f * u) * pi - pi;
    }

    const std::int64_t perHarmonic = frameBucket * C::samplesPerMelFrame;
    auto noise = floats({1, C::hiftHarmonics, perHarmonic});
    float* values = data(noise);
    const std::int64_t count = C::hiftHarmonics * perHarmonic;
    // Unlike the flow's noise this fills the whole bucket, so the number of draws depends on
    // frameBucket and not on melFrames.
    rng.fillGaussians(values, static_cast<std::size_t>(count));
    return {{"mel", MLFeatureValue(mel)}, {"phase_vec", MLFeatureValue(phases)}, {"noise", MLFeatureValue(noise)}};
}

void finishSamples(std::vector<float>& samples, std::int64_t melFrames) {
    const auto kept = static_cast<std::size_t>(melFrames * C::samplesPerMelFrame);
    // A buffer that is already shorter keeps its length, and the bounds of the two steps below
    // allow for that.
    if (samples.size() > kept) samples.resize(kept);
    const auto ramp = static_cast<std::size_t>(C::samplesPerMelFrame);
    std::fill(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(std::min(samples.size(), ramp)), 0.0f);
    for (std::size_t k = 0; k < ramp && ramp + k < samples.size(); ++k) {
        // The gain runs from about 0 at k = 0 to 1 at k = 479, the last step of the ramp, so the
        // fade meets the untouched samples without a jump.
        const float gain = (std::cos(static_cast<float>(k) * pi / -479.0f + pi) + 1.0f) * 0.5f;
        samples[ramp + k] *= gain;
    }
}

MLMultiArrayPtr output(const platform::coreml::MLFeatureProvider& outputs, const std::string& name) {
    const auto value = outputs.featureValue(name);
    return value ? value->multiArrayValue() : nullptr;
}

// The length matters because vocoderInputs, for one, reads flowMel by plain offsets, up to 79 ×
// frameBucket + 2P + melFrames. Surplus values are returned as well.
std::vector<float> readAtLeast(const MLMultiArray& array, std::string_view stage, const std::string& name,
                               std::int64_t needed) {
    std::vector<float> values = ChatterboxMLSupport::floatBuffer(array);
    if (static_cast<std::int64_t>(values.size()) < needed) {
        std::string message(stage);
        message += " output ";
        message += name;
        message += " holds ";
        message += std::to_string(values.size());
        message += " values, expected ";
        message += std::to_string(needed);
        throw ChatterboxError::processingFailed(std::move(message));
    }
    return values;
}

}  // namespace aurivox::detail::ChatterboxRendering
