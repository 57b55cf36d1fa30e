/*
 * Covers the parts that sit around the models: the presets and their sizes, encoder file names and
 * compute units, the planning of streaming and offline windows, the mel features, and the named
 * inputs of the models. A preset counts in frames of 1,280 samples, and the planners turn these
 * counts into sample ranges. The streaming planner keeps state between calls and ends with one
 * final plan, while the offline layout works from the clip length alone. Mel features are compared
 * with stored reference files. No model is run here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "UnifiedTestSupport.h"
#include "aurivox/asr/parakeet/unified/UnifiedBatchLayout.h"
#include "aurivox/asr/parakeet/unified/UnifiedComputeUnits.h"
#include "aurivox/asr/parakeet/unified/UnifiedConfig.h"
#include "aurivox/asr/parakeet/unified/UnifiedDecoderFeatureProvider.h"
#include "aurivox/asr/parakeet/unified/UnifiedEncoderFeatureProvider.h"
#include "aurivox/asr/parakeet/unified/UnifiedEncoderPrecision.h"
#include "aurivox/asr/parakeet/unified/UnifiedJointDecisionFeatureProvider.h"
#include "aurivox/asr/parakeet/unified/UnifiedMelExtractor.h"
#include "aurivox/asr/parakeet/unified/UnifiedStreamingWindower.h"
#include "aurivox/modelnames/ParakeetUnified.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

using namespace aurivox;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLModelConfiguration;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using Plan = UnifiedStreamingWindower::WindowPlan;

namespace {

// One preset with the values expected of it. firstStep is the audio needed before the first window
// can run: one chunk plus the look-ahead.
struct PresetCase {
    UnifiedConfig config;
    std::string suffix;
    std::int64_t latencyMs, windowSamples, chunkSamples, firstStep;
};

TEST(UnifiedConfigTest, PresetsAndTheirDerivedValues) {
    // The values follow from the three numbers in the suffix, counted in frames of 1,280 samples.
    // For 70_13_13 the window is 96 * 1,280 = 122,880 samples and the first step 26 * 1,280 =
    // 33,280, which at 16 kHz is the latency of 2,080 ms. For 70_7_1 the first step is 8 * 1,280 =
    // 10,240 samples, or 640 ms.
    const std::vector<PresetCase> cases{
        {UnifiedConfig::latency2080ms(), "70_13_13", 2080, 122880, 16640, 33280},
        {UnifiedConfig::latency1120ms(), "70_7_7", 1120, 107520, 8960, 17920},
        {UnifiedConfig::latency640ms(), "70_7_1", 640, 99840, 8960, 10240},
        {UnifiedConfig::latency320ms(), "70_2_2", 320, 94720, 2560, 5120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        EXPECT_EQ(c.config.contextSuffix(), c.suffix);
        EXPECT_EQ(c.config.latencyMs(), c.latencyMs);
        EXPECT_EQ(c.config.windowSamples(), c.windowSamples);
        EXPECT_EQ(c.config.chunkSamples(), c.chunkSamples);
        EXPECT_EQ(c.config.chunkSamples() + c.config.rightSamples(), c.firstStep);
        EXPECT_EQ(c.config.leftFrames, 70);
        EXPECT_EQ(c.config.blankIdx, 1024);
        EXPECT_EQ(c.config.maxSymbolsPerFrame, 10);
        EXPECT_EQ(c.config.melFeatures, 128);
    }
    EXPECT_EQ(UnifiedConfig::latency640ms().rightFrames, 1) << "one frame of look-ahead, not seven";
    // The offline preset has the same values as the 2080 ms one; its 15 s window comes from the
    // batch layout instead.
    EXPECT_EQ(UnifiedConfig::offline15s(), UnifiedConfig::latency2080ms());
}

TEST(UnifiedConfigTest, PrecisionRawValuesAndFileNames) {
    ASSERT_EQ(allUnifiedEncoderPrecisions.size(), 2u);
    EXPECT_EQ(rawValue(allUnifiedEncoderPrecisions[0]), "int8");
    EXPECT_EQ(rawValue(allUnifiedEncoderPrecisions[1]), "fp16");
    EXPECT_EQ(unifiedEncoderPrecision("int8"), UnifiedEncoderPrecision::int8);
    EXPECT_EQ(unifiedEncoderPrecision("fp16"), UnifiedEncoderPrecision::fp16);
    // Parsing is exact: another case, a trailing space or an empty string gives no value rather
    // than a default.
    for (const char* other : {"", "INT8", "fp32", "int8 "}) EXPECT_FALSE(unifiedEncoderPrecision(other)) << other;

    namespace names = ModelNames::ParakeetUnified;
    // int8 adds a suffix to the file name and fp16 adds none. The context suffix must match the
    // preset, because each encoder is built for one window shape.
    EXPECT_EQ(names::streamingEncoderFile(UnifiedEncoderPrecision::int8, UnifiedConfig::latency1120ms().contextSuffix()),
              "parakeet_unified_encoder_streaming_70_7_7_int8.mlmodelc");
    EXPECT_EQ(names::streamingEncoderFile(UnifiedEncoderPrecision::fp16, UnifiedConfig::latency320ms().contextSuffix()),
              "parakeet_unified_encoder_streaming_70_2_2.mlmodelc");
}

TEST(UnifiedConfigTest, ComputeUnits) {
    EXPECT_EQ(UnifiedComputeUnits::decoderConfiguration().computeUnits, MLComputeUnits::cpuOnly);
    // Allows all units and turns the low-precision flag on, so the checks below can tell whether
    // int8 passes this configuration through or replaces it.
    const MLModelConfiguration onAll{MLComputeUnits::all, true, {}};
    EXPECT_EQ(UnifiedComputeUnits::encoderConfiguration(UnifiedEncoderPrecision::int8, onAll).computeUnits,
              MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_FALSE(UnifiedComputeUnits::encoderConfiguration(UnifiedEncoderPrecision::int8, onAll)
                     .allowLowPrecisionAccumulationOnGPU)
        << "a fresh configuration";
    EXPECT_EQ(UnifiedComputeUnits::encoderConfiguration(UnifiedEncoderPrecision::fp16, onAll).computeUnits,
              MLComputeUnits::all);
    const MLModelConfiguration onGpu{MLComputeUnits::cpuAndGPU, false, {}};
    // An explicit choice that is narrower than "all" is respected even for int8.
    EXPECT_EQ(UnifiedComputeUnits::encoderConfiguration(UnifiedEncoderPrecision::int8, onGpu).computeUnits,
              MLComputeUnits::cpuAndGPU);
    const auto fallback = UnifiedComputeUnits::defaultConfiguration();
    EXPECT_EQ(fallback.computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_TRUE(fallback.allowLowPrecisionAccumulationOnGPU);
}

// A plan holds the start and end sample, the start counted in frames, and the look-ahead frames to
// hold back. Starts stay at 0 until the end passes the window size of 107,520; the next plan,
// ending at 116,480, starts at 8,960, which is frame 7. The one after would end at 125,440, beyond
// the 120,000 samples available, so planning stops there.
TEST(UnifiedWindowerTest, The1120msSequenceAndItsFinalPlan) {
    UnifiedStreamingWindower windower(UnifiedConfig::latency1120ms());
    std::vector<Plan> plans;
    while (auto plan = windower.nextWindow(120000, false)) plans.push_back(*plan);
    std::vector<Plan> expected;
    for (std::int64_t end = 17920; end <= 107520; end += 8960) expected.push_back({0, end, 0, 7});
    expected.push_back({8960, 116480, 7, 7});
    EXPECT_EQ(plans, expected);
    EXPECT_FALSE(windower.finalFlushEmitted);

    const auto last = windower.nextWindow(120000, true);
    ASSERT_TRUE(last);
    // 120,000 - 107,520 = 12,480 is not on a frame boundary. Rounding down to 11,520 would make
    // the window 108,480 samples long, more than the encoder takes; rounding up to 12,800 keeps it
    // within the limit. No look-ahead is held back at the end.
    EXPECT_EQ(*last, (Plan{12800, 120000, 10, 0})) << "12480 rounded up to a whole frame";
    EXPECT_TRUE(windower.finalFlushEmitted);
    EXPECT_FALSE(windower.nextWindow(120000, true));
    // Once the final plan is out the planner stays closed, even when far more audio is reported.
    EXPECT_FALSE(windower.nextWindow(500000, false));
}

TEST(UnifiedWindowerTest, The640msPresetStartsWithItsOneLookAheadFrame) {
    UnifiedStreamingWindower windower(UnifiedConfig::latency640ms());
    // The first step is 7 + 1 = 8 frames, or 10,240 samples, and one sample less is not enough.
    // The next end comes a chunk of 8,960 later, at 19,200.
    EXPECT_FALSE(windower.nextWindow(10239, false));
    EXPECT_EQ(windower.nextWindow(10240, false), (Plan{0, 10240, 0, 1}));
    EXPECT_FALSE(windower.nextWindow(19199, false));
    EXPECT_EQ(windower.nextWindow(19200, false), (Plan{0, 19200, 0, 1}));
}

TEST(UnifiedWindowerTest, AFinalPlanComesOnceEvenWithoutNewAudio) {
    UnifiedStreamingWindower windower(UnifiedConfig::latency320ms());
    ASSERT_TRUE(windower.nextWindow(5120, false));
    EXPECT_FALSE(windower.nextWindow(5120, false));
    // The end is the same as in the previous plan but nothing is held back, so the two look-ahead
    // frames of that window can now be decoded. Without this plan the last 0.16 s would be lost.
    EXPECT_EQ(windower.nextWindow(5120, true), (Plan{0, 5120, 0, 0}));
    EXPECT_FALSE(windower.nextWindow(5120, true));

    UnifiedStreamingWindower shortStream(UnifiedConfig::latency2080ms());
    EXPECT_FALSE(shortStream.nextWindow(4000, false)) << "shorter than the first step";
    EXPECT_EQ(shortStream.nextWindow(4000, true), (Plan{0, 4000, 0, 0}));
}

TEST(UnifiedWindowerTest, AnEmptyStreamPlansNothing) {
    UnifiedStreamingWindower windower(UnifiedConfig::latency1120ms());
    EXPECT_FALSE(windower.nextWindow(0, true));
    // An empty stream yields no final plan and does not count as flushed.
    EXPECT_FALSE(windower.finalFlushEmitted);
    EXPECT_EQ(windower.consumedSamples, 0);
}

TEST(UnifiedBatchLayoutTest, ChunkStarts) {
    const UnifiedBatchLayout layout{UnifiedConfig::offline15s()};
    // This is 187 whole frames; 15 s would be 240,000 samples, or 187.5 frames. With an overlap of
    // 2 s the stride is 162 whole frames, so a window's start can be added to its tokens as a
    // frame count.
    EXPECT_EQ(layout.windowSamples(), 239360);
    EXPECT_EQ(layout.overlapSamples(), 32000);
    EXPECT_EQ(layout.strideSamples(), 207360);
    // Windows are added until one reaches the clip's end. At 480,000 samples the second ends at
    // 446,720, so a third is needed. A clip of exactly one window gets no second, and zero or
    // negative lengths get none.
    const std::vector<std::pair<std::int64_t, std::vector<std::int64_t>>> cases{
        {230000, {0}},
        {239360, {0}},
        {240000, {0, 207360}},
        {480000, {0, 207360, 414720}},
        {1000000, {0, 207360, 414720, 622080, 829440}},
        {0, {}},
        {-5, {}},
    };
    for (const auto& [samples, starts] : cases) EXPECT_EQ(layout.chunkStarts(samples), starts) << samples;
}

// The features as [bin][frame] floats.
std::vector<float> melValues(const MLMultiArray& mel) {
    // Reads the raw buffer as 32-bit floats, so the array must have that type and be stored
    // without gaps. The values are copied out.
    const auto* data = static_cast<const float*>(mel.dataPointer());
    return std::vector<float>(data, data + mel.count());
}

TEST(UnifiedMelExtractorTest, MatchesTheNumpyNormalisation) {
    const auto listing = platform::foundation::JsonText::parse(
        platform::foundation::FileIO::read(aurivox::testing::unifiedModels("mel/references.json")));
    for (const std::string name : {"window5120", "window33280", "window10240"}) {
        SCOPED_TRACE(name);
        const auto& entry = listing.at(name);
        const auto size = entry.at("size").get<std::int64_t>();
        const auto valid = entry.at("valid").get<std::int64_t>();
        const auto window = aurivox::testing::readFloats(aurivox::testing::unifiedModels("mel/" + name + ".window.f32"));
        const auto reference = aurivox::testing::readFloats(aurivox::testing::unifiedModels("mel/" + name + ".f32"));
        const auto extractor = UnifiedMelExtractor::make(128, size);
        // Frames are 160 samples apart, with one more for the start: 5,120 samples give 33 frames.
        // The count depends on the window size, not on how much of it is valid.
        ASSERT_EQ(extractor.totalFrames, size / 160 + 1);
        const auto [mel, length] = extractor.features(window, valid);
        EXPECT_EQ(mel->shape(), (std::vector<std::int64_t>{1, std::int64_t{128}, extractor.totalFrames}));
        EXPECT_EQ(length->dataType(), MLMultiArrayDataType::int32);
        EXPECT_EQ(length->value(0), static_cast<double>(valid / 160));
        const auto values = melValues(*mel);
        // Fatal, because the loop below indexes both lists by the same position.
        ASSERT_EQ(values.size(), reference.size());
        double worst = 0;
        for (std::size_t i = 0; i < values.size(); ++i) worst = std::max(worst, std::abs(double(values[i]) - reference[i]));
        EXPECT_LT(worst, 2e-3);
        // Frames after the valid ones are 0 in every bin.
        for (std::int64_t m = 0; m < 128; ++m)
            for (std::int64_t t = valid / 160; t < extractor.totalFrames; ++t)
                ASSERT_EQ(values[static_cast<std::size_t>(m * extractor.totalFrames + t)], 0.0f);
    }
}

TEST(UnifiedMelExtractorTest, NoneOrOneValidFrame) {
    const auto extractor = UnifiedMelExtractor::make(128, 2560);
    std::vector<float> window(2560, 0.0f);
    // The first 320 samples hold a tone, so the zeros expected below cannot come from silent
    // input. They cover every sample count tried here.
    for (std::size_t i = 0; i < 320; ++i) window[i] = 0.3f * std::sin(0.2f * static_cast<float>(i));
    for (const auto& [count, frames] : std::vector<std::pair<std::int64_t, std::int64_t>>{{159, 0}, {0, 0}, {319, 1}}) {
        SCOPED_TRACE(count);
        const auto [mel, length] = extractor.features(window, count);
        // Only whole steps of 160 samples count: 159 gives no frame and 319 gives one.
        EXPECT_EQ(length->value(0), static_cast<double>(frames));
        // With one frame the deviation divides by 1 and its value becomes (x - x) / 1e-5 = 0.
        for (const float value : melValues(*mel)) ASSERT_EQ(value, 0.0f);
    }
}

TEST(UnifiedFeatureProviderTest, NamesAnsweredByTheirRules) {
    auto array = [](double v) {
        auto a = MLMultiArray::make({1}, MLMultiArrayDataType::float32);
        a->setValue(0, v);
        return a;
    };
    auto valueOf = [](const platform::coreml::MLFeatureProvider& provider, const std::string& name) {
        return provider.featureValue(name)->multiArrayValue()->value(0);
    };
    // Each input gets a different number, so two arrays swapped between names would show.
    const UnifiedEncoderFeatureProvider encoder(array(1), array(2));
    EXPECT_EQ(encoder.featureNames(), (std::set<std::string>{"mel", "mel_length"}));
    EXPECT_EQ(valueOf(encoder, "mel"), 1);
    EXPECT_EQ(valueOf(encoder, "mel_length"), 2);

    const UnifiedDecoderFeatureProvider decoder(array(1), array(2), array(3), array(4));
    EXPECT_EQ(decoder.featureNames(), (std::set<std::string>{"targets", "target_length", "h_in", "c_in"}));
    const std::vector<std::pair<std::string, double>> decoderNames{
        {"targets", 1}, {"target_length", 2}, {"h_in", 3}, {"c_in", 4}};
    for (const auto& [name, value] : decoderNames) EXPECT_EQ(valueOf(decoder, name), value) << name;

    const UnifiedJointDecisionFeatureProvider joint(array(5), array(6));
    EXPECT_EQ(joint.featureNames(), (std::set<std::string>{"encoder_step", "decoder_step"}));
    EXPECT_EQ(valueOf(joint, "encoder_step"), 5);
    EXPECT_EQ(valueOf(joint, "decoder_step"), 6);
}

}  // namespace
