#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsDecoderTestModels.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerFlow.h"
#include "aurivox/tts/pockettts/pipeline/SeededRNG.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"
#include "support/ThrownBy.h"

// Flow decoding against the stand-ins of make_pockettts_decoder_models.py: the fused flow
// decoder returns latent_init + the first 32 transformer values, so a zero transformer output
// gives back the noise.
namespace aurivox::PocketTtsSynthesizer {
namespace {

using aurivox::testing::loadPocketTtsDecoderModel;
using aurivox::testing::pocketTtsDecoderList;
using mirelo::testing::thrownBy;
using platform::coreml::Float16;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

// [1, 1, n] of the given type with value i = start + i / 4 (exact in half precision too).
MLMultiArrayPtr ramp(std::int64_t n, float start, MLMultiArrayDataType type = MLMultiArrayDataType::float32) {
    auto array = MLMultiArray::make({1, 1, n}, type);
    for (std::int64_t i = 0; i < n; ++i) array->setValue(i, start + static_cast<float>(i) * 0.25F);
    return array;
}

std::vector<float> valuesOf(const MLMultiArray& array) {
    std::vector<float> values;
    for (std::int64_t i = 0; i < array.count(); ++i) values.push_back(static_cast<float>(array.value(i)));
    return values;
}

std::vector<float> leading(const MLMultiArray& array, std::int64_t n) {
    auto values = valuesOf(array);
    values.resize(static_cast<std::size_t>(n));
    return values;
}

SeededRNG afterDraws(std::uint64_t seed, int draws) {
    SeededRNG rng(seed);
    for (int i = 0; i < draws; ++i) rng.nextUnitStep();
    return rng;
}

TEST(PocketTtsFlowDecode, NoiseMatchesTheFloat32ReferenceAndRepeatsBitForBitPerSeed) {
    const auto model = loadPocketTtsDecoderModel("flow_decoder_fused");
    const auto zeros = MLMultiArray::make({1, 1, 1024}, MLMultiArrayDataType::float32);
    for (const auto& c : pocketTtsDecoderList().at("noise")) {
        const auto seed = std::stoull(c.at("seed").get<std::string>());
        const auto temperature = c.at("temperature").get<float>();
        const auto expected = c.at("values").get<std::vector<float>>();
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", temperature " << temperature);

        SeededRNG rng(seed);
        const auto first = flowDecode(*zeros, temperature, *model, rng);
        ASSERT_EQ(first.size(), 32U);
        // Bit for bit: the single-precision functions, not double ones rounded afterwards.
        for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(first[i], expected[i]) << "value " << i;
        // Two draws a value, and the caller's generator goes on from there.
        EXPECT_EQ(rng, afterDraws(seed, 64));

        SeededRNG again(seed);
        const auto repeated = flowDecode(*zeros, temperature, *model, again);
        EXPECT_EQ(std::memcmp(first.data(), repeated.data(), 32 * sizeof(float)), 0);
        EXPECT_NE(flowDecode(*zeros, temperature, *model, again), first);
    }
}

TEST(PocketTtsFlowDecode, ZeroTemperatureGivesZeroNoiseAndStillAdvancesTheGenerator) {
    const auto model = loadPocketTtsDecoderModel("flow_decoder_fused");
    const auto transformer = ramp(1024, -3.0F);
    SeededRNG rng(42);
    EXPECT_EQ(flowDecode(*transformer, 0.0F, *model, rng), leading(*transformer, 32));
    EXPECT_EQ(rng, afterDraws(42, 64));
}

TEST(PocketTtsFlowDecode, OutputIsFoundByNameOrAsTheOnlyOneAndReadThroughItsType) {
    const auto transformer = ramp(1024, 1.0F / 3.0F);
    std::vector<float> halfRounded;
    for (const float v : leading(*transformer, 32)) halfRounded.push_back(Float16::toFloat(Float16::fromFloat(v)));
    struct Case {
        const char* model;
        std::vector<float> expected;
    };
    for (const auto& c : {Case{"flow_decoder_fused", leading(*transformer, 32)},
                          Case{"flow_decoder_fallback", leading(*transformer, 32)},
                          Case{"flow_decoder_half", halfRounded}}) {
        SeededRNG rng(1);
        EXPECT_EQ(flowDecode(*transformer, 0.0F, *loadPocketTtsDecoderModel(c.model), rng), c.expected) << c.model;
    }

    SeededRNG rng(1);
    const auto shortModel = loadPocketTtsDecoderModel("flow_decoder_short");
    EXPECT_EQ(thrownBy<PocketTTSError>([&] { flowDecode(*transformer, 0.0F, *shortModel, rng); }).text(),
              "Fused flow decoder output latent_final holds 16 values, expected 32");
}

TEST(PocketTtsFlowDecode, ReadFlowLatentPrefersLatentFinalThenTheSmallestNameAndFailsWithoutOutputs) {
    const auto named = [](std::map<std::string, float> outputs) {
        std::map<std::string, MLFeatureValue> features;
        for (const auto& [name, start] : outputs) features.emplace(name, MLFeatureValue(ramp(32, start)));
        return MLDictionaryFeatureProvider(std::move(features));
    };
    EXPECT_EQ(readFlowLatent(named({{"a_first", 1.0F}, {"latent_final", 2.0F}})), leading(*ramp(32, 2.0F), 32));
    EXPECT_EQ(readFlowLatent(named({{"b", 1.0F}, {"a", 5.0F}})), leading(*ramp(32, 5.0F), 32));

    const auto error = thrownBy<PocketTTSError>([&] { readFlowLatent(named({})); });
    EXPECT_EQ(error.errorCase(), PocketTTSError::Case::processingFailed);
    EXPECT_EQ(error.text(), "Missing fused flow decoder latent_final output");
}

TEST(PocketTtsFlowDecode, ReshapeToFlatReadsTheLeadingValuesThroughTypeAndStrides) {
    const auto expected = leading(*ramp(1024, -8.0F), 1024);
    std::vector<float> paddedStorage(2 * 600, 99.0F);
    for (std::size_t i = 0; i < 1024; ++i) paddedStorage[(i / 512) * 600 + i % 512] = expected[i];
    const auto padded =
        MLMultiArray::make(paddedStorage.data(), {1, 2, 512}, MLMultiArrayDataType::float32, {1200, 600, 1});
    for (const auto& array : {ramp(1024, -8.0F), ramp(1024, -8.0F, MLMultiArrayDataType::float16), padded,
                              ramp(2048, -8.0F)}) {
        const auto flat = reshapeToFlat(*array, 1024);
        EXPECT_EQ(flat->shape(), (std::vector<std::int64_t>{1, 1024}));
        EXPECT_EQ(flat->dataType(), MLMultiArrayDataType::float32);
        EXPECT_EQ(valuesOf(*flat), expected);
    }
    EXPECT_EQ(thrownBy<PocketTTSError>([] { reshapeToFlat(*ramp(1000, 0.0F), 1024); }).text(),
              "Cannot flatten an array of 1000 values to [1, 1024]");
}

}  // namespace
}  // namespace aurivox::PocketTtsSynthesizer
