#include "aurivox/tts/chatterbox/wisp/detail/ChatterboxWispStages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "aurivox/tts/chatterbox/wisp/ChatterboxWispConstants.h"

namespace aurivox::detail::ChatterboxWispStages {

namespace {

namespace W = ChatterboxWispConstants;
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

void copyRow(float* destination, const ChatterboxTables::Table& table, std::int64_t row) {
    std::memcpy(destination, table.values.data() + row * table.cols, static_cast<std::size_t>(table.cols) * sizeof(float));
}

}  // namespace

MLMultiArrayPtr prefillEmbeds(const ChatterboxWispModels& models, const std::vector<std::int64_t>& textIds) {
    auto embeds = floats({1, W::prefillLength, W::hiddenSize});
    float* out = data(embeds);
    const auto& cond = models.voice.condEmb.values;
    std::copy(cond.begin(), cond.end(), out);
    out += cond.size();
    for (const std::int64_t id : textIds) {
        copyRow(out, models.tables.textEmb, id);
        out += W::hiddenSize;
    }
    copyRow(out, models.tables.speechEmb, W::startSpeechToken);
    return embeds;
}

void fillStepEmbeds(MLMultiArray& step, const ChatterboxTables::Table& speechEmb, std::int64_t token) {
    copyRow(static_cast<float*>(step.dataPointer()), speechEmb, token);
}

Inputs flowInputs(const ChatterboxWispModels& models, const std::vector<std::int64_t>& speechTokens, SplitMix64& rng) {
    const std::int64_t tokenBucket = models.capacity.flowTokenBucket();
    const std::int64_t frameBucket = models.capacity.melFrameBucket();
    const auto& prompt = models.voice.promptTokens;
    const auto promptCount = static_cast<std::int64_t>(prompt.size());
    const auto total = promptCount + static_cast<std::int64_t>(speechTokens.size());

    auto tokens = MLMultiArray::make({1, tokenBucket}, MLMultiArrayDataType::int32);
    auto* slots = static_cast<std::int32_t*>(tokens->dataPointer());
    std::copy(prompt.begin(), prompt.end(), slots);
    std::transform(speechTokens.begin(), speechTokens.end(), slots + promptCount,
                   [](std::int64_t token) { return static_cast<std::int32_t>(token); });

    auto promptFeat = floats({1, frameBucket, 80});
    std::copy(models.voice.promptFeat.values.begin(), models.voice.promptFeat.values.end(), data(promptFeat));
    auto embedding = floats({1, 192});
    std::copy(models.voice.embedding.begin(), models.voice.embedding.end(), data(embedding));

    auto z = floats({1, 80, frameBucket});
    float* noise = data(z);
    const std::int64_t frames = 2 * total;
    for (std::int64_t band = 0; band < 80; ++band) {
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

Inputs vocoderInputs(const ChatterboxWispModels& models, const std::vector<float>& flowMel, std::int64_t melFrames,
                     SplitMix64& rng) {
    const std::int64_t frameBucket = models.capacity.melFrameBucket();
    const auto skipped = 2 * static_cast<std::int64_t>(models.voice.promptTokens.size());
    auto mel = floats({1, 80, frameBucket});
    for (std::int64_t band = 0; band < 80; ++band) {
        const float* from = flowMel.data() + band * frameBucket + skipped;
        std::copy(from, from + melFrames, data(mel) + band * frameBucket);
    }

    auto phases = floats({1, W::hiftHarmonics, 1});
    float* phase = data(phases);
    for (std::int64_t harmonic = 1; harmonic < W::hiftHarmonics; ++harmonic) {
        const auto u = static_cast<float>(rng.uniform());
        phase[harmonic] = (2.0f * u) * pi - pi;
    }

    const std::int64_t perHarmonic = frameBucket * W::samplesPerMelFrame;
    auto noise = floats({1, W::hiftHarmonics, perHarmonic});
    float* values = data(noise);
    const std::int64_t count = W::hiftHarmonics * perHarmonic;
    rng.fillGaussians(values, static_cast<std::size_t>(count));
    return {{"mel", MLFeatureValue(mel)}, {"phase_vec", MLFeatureValue(phases)}, {"noise", MLFeatureValue(noise)}};
}

void finishSamples(std::vector<float>& samples, std::int64_t melFrames) {
    const auto kept = static_cast<std::size_t>(melFrames * W::samplesPerMelFrame);
    if (samples.size() > kept) samples.resize(kept);
    const std::size_t ramp = static_cast<std::size_t>(W::samplesPerMelFrame);
    std::fill(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(std::min(samples.size(), ramp)), 0.0f);
    for (std::size_t k = 0; k < ramp && ramp + k < samples.size(); ++k) {
        const float gain = (std::cos(static_cast<float>(k) * pi / -479.0f + pi) + 1.0f) * 0.5f;
        samples[ramp + k] *= gain;
    }
}

}  // namespace aurivox::detail::ChatterboxWispStages
