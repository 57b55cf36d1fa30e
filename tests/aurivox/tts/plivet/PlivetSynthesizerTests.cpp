/*
 * Follows token ids through the encoder, the durations, the noisy latent frames, the bucketed
 * synthesizer and the final clamp and fade. The models are simple enough that lengths and samples
 * can be worked out by hand or compared with stored NumPy values. Each frame is 256 samples, so
 * most length checks are a frame count times 256. Helpers build a loaded store for each call,
 * which lets a test swap a model on disk and see the effect at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "aurivox/shared/download/HFClient.h"
#include "aurivox/tts/plivet/PlivetError.h"
#include "aurivox/tts/plivet/PlivetTestSupport.h"
#include "aurivox/tts/plivet/pipeline/PlivetGaussianNoise.h"
#include "aurivox/tts/plivet/pipeline/PlivetModelStore.h"
#include "aurivox/tts/plivet/pipeline/PlivetSynthesizer.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;
using Ids = std::vector<std::int32_t>;

// The stand-in encoder gives token x ceil(x / 10) frames at speed 1; the stand-in synthesizers
// give back 0.1 times the latent frames, channel k mod C at sample k of a frame.
class PlivetSynthesizerTest : public testing::PlivetHubTest {
protected:
    // Both variants are placed because their channel counts differ, 192 and 128, and tests here
    // run each of them.
    void SetUp() override {
        PlivetHubTest::SetUp();
        for (const char* variant : {"micro", "nano"}) testing::placePlivetModels(folder(variant), variant);
        HFClient::setOfflineMode(true);
    }

    fs::path folder(const std::string& variant) const { return models / "plivet-v2-coreml" / variant; }

    // Loads before returning, since a synthesizer over a store without an encoder throws
    // notInitialized.
    std::shared_ptr<PlivetModelStore> store(PlivetVariant variant = PlivetVariant::micro) {
        auto loaded = std::make_shared<PlivetModelStore>(variant, models, MLComputeUnits::all);
        loaded->loadIfNeeded();
        return loaded;
    }

    // Every call makes a new store and synthesizer, so equal audio from two calls cannot come from
    // state kept between them.
    std::vector<float> speak(const Ids& ids, float noiseScale = 0.667f, float speed = 1.0f, std::uint64_t seed = 7,
                             PlivetVariant variant = PlivetVariant::micro) {
        return PlivetSynthesizer(store(variant), variant).synthesize(ids, noiseScale, speed, seed);
    }

    PlivetError failure(const Ids& ids, float speed = 1.0f) {
        return thrownBy<PlivetError>([&] { speak(ids, 0.667f, speed); });
    }
};

TEST_F(PlivetSynthesizerTest, TheIdCountMustLieBetweenOneAnd512) {
    EXPECT_STREQ(failure({}).what(), "Plivet input processing failed: token count 0 out of range (1...512)");
    EXPECT_STREQ(failure(Ids(513, 1)).what(), "Plivet input processing failed: token count 513 out of range (1...512)");
    // 512 ids of one frame each fill bucket 512 exactly.
    EXPECT_EQ(speak(Ids(512, 1)).size(), 512u * 256u);
}

TEST_F(PlivetSynthesizerTest, DurationsAreDividedByTheSpeedBeforeTheCeiling) {
    // Token 20 lasts 1.999 frames, token 3 0.299: 2 + 1 frames at speed 1, 1 + 1 at speed 2.
    EXPECT_EQ(speak({20, 3}).size(), 3u * 256u);
    // Dividing first gives 0.9995 and 0.1495, each rounded up to 1. Rounding up first would give 2
    // / 2 + 1 / 2 and a different total.
    EXPECT_EQ(speak({20, 3}, 0.667f, 2.0f).size(), 2u * 256u);
    // A negative speed turns the durations negative, so no frames remain and the error is the one
    // for silent tokens.
    EXPECT_STREQ(failure({20, 3}, -1.0f).what(), "Plivet input processing failed: predicted zero total duration");
    EXPECT_STREQ(failure({0, 0}).what(), "Plivet input processing failed: predicted zero total duration");
    // Division by a speed of zero gives infinity, which has to be caught before it is turned into
    // an integer count.
    EXPECT_STREQ(failure({20, 3}, 0.0f).what(), "Plivet input processing failed: predicted non-finite duration");
    // The input is the logarithm of each duration. At speed 2, 0.3 becomes 0.15 and rounds up to
    // 1, minus infinity means 0 frames, and 2.5 becomes 1.25 and rounds up to 2.
    EXPECT_EQ(PlivetSynthesizer::durations({std::log(0.3f), -INFINITY, std::log(2.5f)}, 3, 2.0f),
              (std::vector<std::int64_t>{1, 0, 2}));
}

TEST_F(PlivetSynthesizerTest, TheSmallestBucketThatHoldsTheFramesRuns) {
    const auto loaded = store();
    const PlivetSynthesizer synthesizer(loaded, PlivetVariant::micro);
    // Token 2560 gives 256 frames and just fits the first bucket; 2570 gives 257 and needs bucket
    // 384; 10250 gives 1025 and needs 2048.
    const std::vector<std::pair<std::int32_t, std::size_t>> cases = {{2560, 256}, {2570, 257}, {10250, 1025}};
    for (const auto& [token, frames] : cases) {
        // The length follows the predicted frames, not the bucket: 257 frames run in bucket 384
        // but return 257 × 256 samples.
        EXPECT_EQ(synthesizer.synthesize({token}, 0.667f, 1.0f, 3).size(), frames * 256) << token;
    }
    EXPECT_EQ(loaded->loadedBuckets(), (std::vector<int>{256, 384, 2048}));
    // 20490 / 10 is 2049 frames, one more than the largest bucket holds.
    const auto overflow = thrownBy<PlivetError>([&] { synthesizer.synthesize({20490}, 0.667f, 1.0f, 3); });
    EXPECT_EQ(overflow.errorCase(), PlivetError::Case::durationOverflow);
    EXPECT_EQ(overflow.frames(), 2049);
    EXPECT_EQ(overflow.maxFrames(), 2048);
}

TEST_F(PlivetSynthesizerTest, TheSeedChoosesTheNoiseAndZeroStandsForTheConstant) {
    const Ids ids = {0, 30, 0, 12, 0, 55};
    // A noise scale of 0 removes the noise, so the seed no longer matters.
    EXPECT_EQ(speak(ids, 0.0f, 1.0f, 1), speak(ids, 0.0f, 1.0f, 2));
    EXPECT_EQ(speak(ids, 0.667f, 1.0f, 0), speak(ids, 0.667f, 1.0f, PlivetGaussianNoise::gamma));
    EXPECT_EQ(speak(ids, 0.667f, 1.0f, 5), speak(ids, 0.667f, 1.0f, 5));
    EXPECT_NE(speak(ids, 0.667f, 1.0f, 1), speak(ids, 0.667f, 1.0f, 2));
}

TEST_F(PlivetSynthesizerTest, GaussianPairsFollowTheNumpyReference) {
    for (const auto& [seed, values] : testing::plivetReferences()["gaussians"].items()) {
        // JSON keys are strings, so the seed is parsed as an unsigned 64-bit number.
        PlivetGaussianNoise noise(std::stoull(seed));
        for (std::size_t i = 0; i < values.size(); ++i) {
            const float expected = values[i].get<float>();
            // The tolerance is absolute up to a magnitude of 1 and grows with the value beyond
            // that.
            EXPECT_NEAR(noise.next(), expected, 1e-6f * std::max(1.0f, std::abs(expected))) << seed << " draw " << i;
        }
    }
}

TEST_F(PlivetSynthesizerTest, LatentFramesFollowTheNumpyReferenceInFrameAndChannelOrder) {
    const auto& reference = testing::plivetReferences()["latent"];
    Ids ids;
    for (const auto& id : reference["tokens"]) ids.push_back(id.get<std::int32_t>());
    const auto frames = reference["frames"].get<std::size_t>();
    const auto& latent = reference["latent"];
    const auto audio = speak(ids, reference["noiseScale"].get<float>(), reference["speed"].get<float>(),
                             reference["seed"].get<std::uint64_t>());
    ASSERT_EQ(audio.size(), frames * 256);
    const std::size_t n = audio.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t frame = i / 256;
        // A frame has more samples than channels, so the channels start again: sample 200 of a
        // frame carries channel 8.
        const std::size_t channel = (i % 256) % 192;
        // The reference is stored frame by frame with 192 channels each. Swapping the two axes
        // would still give the right length but wrong samples.
        float expected = 0.1f * latent[frame * 192 + channel].get<float>();
        // The first and last 120 samples fade linearly.
        if (i < 120) expected *= static_cast<float>(i) / 120.0f;
        if (n - 1 - i < 120) expected *= static_cast<float>(n - 1 - i) / 120.0f;
        ASSERT_NEAR(audio[i], expected, 1e-5f) << "sample " << i;
    }
}

TEST_F(PlivetSynthesizerTest, HalfPrecisionAudioIsWidenedAndLoudAudioClamped) {
    // nano's audio is float16 and 128 channels wide: sample k repeats channel k mod 128.
    const auto nano = speak({0, 30, 0, 12}, 0.0f, 1.0f, 1, PlivetVariant::nano);
    // The blanks last 0 frames, token 30 lasts 3 and token 12 lasts 2.
    ASSERT_EQ(nano.size(), 5u * 256u);
    // Skips the 120 faded samples at each end, where the plain formula does not hold.
    for (std::size_t i = 120; i + 120 < nano.size(); ++i) {
        const std::size_t frame = i / 256;
        const float x = frame < 3 ? 30.0f : 12.0f;
        // Without noise the latent is the encoder's mean. Sample 130 is channel 2 of a frame of
        // token 30: 0.1 × (0.003 + 0.002) = 0.0005.
        const float expected = 0.1f * (0.0001f * x + 0.001f * static_cast<float>((i % 256) % 128));
        ASSERT_NEAR(nano[i], expected, 2e-4f) << i;
    }
    // A noise scale of 100 pushes samples far outside the range. Finding exactly 1 and -1 shows
    // that peaks are cut off there.
    const auto loud = speak({0, 300, 0}, 100.0f);
    EXPECT_TRUE(std::all_of(loud.begin(), loud.end(), [](float s) { return s >= -1.0f && s <= 1.0f; }));
    EXPECT_NE(std::find(loud.begin(), loud.end(), 1.0f), loud.end());
    EXPECT_NE(std::find(loud.begin(), loud.end(), -1.0f), loud.end());
}

TEST_F(PlivetSynthesizerTest, EdgesFadeOverFiveMillisecondsOrHalfTheSamples) {
    std::vector<float> three{0.5f, 0.7f, 0.9f};
    PlivetSynthesizer::edgeFade(three);
    // Half of three samples, rounded down, is a fade of one, so the first and last become 0 and
    // the middle is untouched.
    EXPECT_EQ(three, (std::vector<float>{0.0f, 0.7f, 0.0f}));
    // Half of 0 or 1 is no fade at all, so a lone sample keeps its value.
    for (std::size_t size : {0u, 1u}) {
        std::vector<float> few(size, 0.5f);
        PlivetSynthesizer::edgeFade(few);
        EXPECT_EQ(few, std::vector<float>(size, 0.5f));
    }
    // Half of 300 is 150, so the full 120 applies. Samples 120 to 179 stay at 1, and sample 239 is
    // 60 from the end, hence 60 / 120.
    std::vector<float> long_(300, 1.0f);
    PlivetSynthesizer::edgeFade(long_);
    EXPECT_FLOAT_EQ(long_[0], 0.0f);
    EXPECT_FLOAT_EQ(long_[60], 0.5f);
    EXPECT_FLOAT_EQ(long_[119], 119.0f / 120.0f);
    EXPECT_FLOAT_EQ(long_[120], 1.0f);
    EXPECT_FLOAT_EQ(long_[179], 1.0f);
    EXPECT_FLOAT_EQ(long_[239], 60.0f / 120.0f);
    EXPECT_FLOAT_EQ(long_[299], 0.0f);
}

TEST_F(PlivetSynthesizerTest, UnusableModelOutputsAreRefusedByName) {
    // The expected size is 512 tokens × 192 channels = 98304; the short model gives half of that.
    // Each message names the output at fault.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"encoder_int_logw.mlmodelc", "Plivet CoreML prediction failed: unsupported dtype for 'logw'"},
        {"encoder_no_logw.mlmodelc", "Plivet CoreML prediction failed: missing output 'logw'"},
        {"encoder_short_priors.mlmodelc",
         "Plivet CoreML prediction failed: output 'm_p' holds 49152 values, expected at least 98304"},
    };
    for (const auto& [faulty, text] : cases) {
        testing::replacePlivetModel(folder("micro"), "encoder.mlmodelc", faulty);
        EXPECT_STREQ(failure({20}).what(), text.c_str()) << faulty;
    }
}

TEST_F(PlivetSynthesizerTest, AShortAudioOutputIsUsedAsItIs) {
    // Only bucket 256 is replaced, which is the one that the four frames of token 40 select.
    testing::replacePlivetModel(folder("micro"), "synthesizer_f256.mlmodelc", "synthesizer_1000_samples.mlmodelc");
    // Four frames ask for 1,024 samples; the model gives 1,000.
    EXPECT_EQ(speak({40}).size(), 1000u);
}

TEST_F(PlivetSynthesizerTest, NoEncoderIsNotInitialized) {
    // Made directly instead of through store(), which would load the encoder.
    const auto empty = std::make_shared<PlivetModelStore>(PlivetVariant::micro, models, MLComputeUnits::all);
    const auto error = thrownBy<PlivetError>([&] { PlivetSynthesizer(empty, PlivetVariant::micro).synthesize({1}, 1, 1, 1); });
    EXPECT_EQ(error.errorCase(), PlivetError::Case::notInitialized);
}

}  // namespace
}  // namespace aurivox
