/*
 * Runs the whole synthesis on small generated models whose output can be worked out by hand.
 * expectedWaveform repeats that arithmetic from the ids, the style weights, the seed and the
 * padded length, and the tests compare it with the synthesizer's samples. The fixture places all
 * bundles, bucket ones included, and switches offline mode on, so tests that need other models or
 * downloads change the folder or the switch before a store is loaded. The remaining tests cover
 * wrong model shapes, bad input and an unloaded store.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/styletts2/StyleTTS2Error.h"
#include "aurivox/tts/styletts2/StyleTTS2HubTest.h"
#include "aurivox/tts/styletts2/pipeline/StyleTTS2ModelStore.h"
#include "aurivox/tts/styletts2/pipeline/sampler/StyleTTS2NoiseSource.h"
#include "aurivox/tts/styletts2/pipeline/synthesize/StyleTTS2Synthesizer.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;

// What the stand-ins of make_styletts2_models.py make of an utterance: sample k of frame t is
// 101 x_j + mean(ref128) + 10 mean(s128), token j being the one of frame max(t - 1, 0); each
// token x lasts min(max(x, 1), 16) frames; the sampled style is sigma times the weights, the
// reference style r times them.
std::vector<float> expectedWaveform(const std::vector<std::int32_t>& ids, float r, float alpha, float beta,
                                    std::uint64_t seed, int paddedLength) {
    // Noise must be drawn just as the synthesizer draws it: 1280 values, read as five blocks of
    // 256. A different order or count would shift every sampled style.
    StyleTTS2NoiseSource source(seed);
    const auto noise = source.nextGaussianArray(1280);
    const auto mean = [&](std::size_t from) {
        return std::accumulate(noise.begin() + static_cast<long>(from), noise.begin() + static_cast<long>(from + 256), 0.0) / 256.0;
    };
    double sigma = mean(0);
    // Block b starts at 256 + 256 b, so the last one covers 1024 to 1279. The weights 1 to 4
    // differ so that blocks used in the wrong order change the result.
    for (std::size_t b = 0; b < 4; ++b) sigma += static_cast<double>(b + 1) * mean(256 + 256 * b);
    // The last term reveals the bucket used. Running 58 ids at 57 instead of 64 moves sigma by
    // 0.07, which at alpha 0.3 and beta 0.7 moves each sample by 0.021 + 0.98, about 1.0 and far
    // outside the tolerance.
    sigma += 0.001 * std::accumulate(ids.begin(), ids.end(), 0.0) + 0.1 * static_cast<double>(ids.size()) +
             0.01 * paddedLength;
    const double acoustic = alpha * sigma + (1.0 - alpha) * r;
    // The prosodic half has twice the mean of the acoustic half, for the sampled and the reference
    // style alike. With r 0.5 and beta 0 it is 1.0 and adds 10 to every sample.
    const double prosodic = beta * 2.0 * sigma + (1.0 - beta) * 2.0 * r;
    std::vector<std::int32_t> frameTokens;
    // The duration is clamped but the token keeps its value: an id of 20 would fill 16 frames with
    // 20, and an id of 0 one frame with 0.
    for (const auto x : ids) frameTokens.insert(frameTokens.end(), std::clamp(x, 1, 16), x);
    std::vector<float> out;
    for (std::size_t t = 0; t < frameTokens.size(); ++t) {
        // Frames lag by one and the first is repeated. Tokens {1, 3} last 1 and 3 frames, giving 1
        // 3 3 3, which is read as 1 1 3 3.
        const double x = frameTokens[t == 0 ? 0 : t - 1];
        out.insert(out.end(), 300, static_cast<float>(101.0 * x + acoustic + 10.0 * prosodic));
    }
    // The ids must not be empty: one token already gives 300 samples, but with none the
    // subtraction would wrap around.
    out.resize(out.size() - 50);
    return out;
}

// The tolerance grows with the value, about 0.03 for a sample of 300, because float rounding does
// too. A failed ASSERT leaves only this helper, and the calling test goes on.
void expectNear(const std::vector<float>& got, const std::vector<float>& expected, const std::string& label) {
    ASSERT_EQ(got.size(), expected.size()) << label;
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_NEAR(got[i], expected[i], 1e-4f * std::max(1.0f, std::abs(expected[i]))) << label << " at " << i;
    }
}

// Gives 1, 2, 3, 1, ... so no duration reaches the clamp and neighbouring tokens differ. 57 ids
// are 19 cycles of 6 frames, 114 frames in all.
std::vector<std::int32_t> cyclingIds(std::size_t count) {
    std::vector<std::int32_t> ids(count);
    for (std::size_t i = 0; i < count; ++i) ids[i] = static_cast<std::int32_t>(i % 3 + 1);
    return ids;
}

class StyleTTS2SynthesizerTest : public testing::StyleTTS2HubTest {
protected:
    void SetUp() override {
        // The override hides the base version, so the base must be called explicitly to prepare
        // the folders used next.
        StyleTTS2HubTest::SetUp();
        testing::placeStyleTts2Models(folder, true);
        HFClient::setOfflineMode(true);
    }

    // Each call builds a new store from the folder, so bundles swapped beforehand are the ones
    // that get loaded.
    std::shared_ptr<StyleTTS2ModelStore> loadedStore() {
        auto store = std::make_shared<StyleTTS2ModelStore>(models, MLComputeUnits::all);
        store->loadIfNeeded();
        return store;
    }

    std::vector<float> speak(const std::vector<std::int32_t>& ids, float alpha = 0.3f, float beta = 0.7f,
                             std::uint64_t seed = 7) {
        return StyleTTS2Synthesizer(loadedStore()).synthesize(ids, mel, frames, alpha, beta, seed);
    }

    static constexpr float r = 0.5f;
    std::int64_t frames = 3;
    // The size must stay 80 times frames. A constant mel makes the reference mean r, whichever way
    // the values are laid out.
    std::vector<float> mel = std::vector<float>(80 * 3, r);
};

TEST_F(StyleTTS2SynthesizerTest, TokenCountsRunAtTheirBucketLength) {
    const auto store = loadedStore();
    StyleTTS2Synthesizer synthesizer(store);
    // 57 fits the default models exactly, 58 is the first count to need a bucket, and 256 fills
    // the largest one.
    const std::vector<std::pair<std::size_t, int>> cases = {{57, 57}, {58, 64}, {256, 256}};
    for (const auto& [count, padded] : cases) {
        const auto ids = cyclingIds(count);
        expectNear(synthesizer.synthesize(ids, mel, frames, 0.3f, 0.7f, 11), expectedWaveform(ids, r, 0.3f, 0.7f, 11, padded),
                   std::to_string(count) + " ids");
    }
    // The 57 ids loaded no bucket, and 128 is absent because buckets are loaded only when a count
    // needs them.
    EXPECT_EQ(store->loadedBertBuckets(), (std::vector<int>{64, 256}));
    EXPECT_EQ(store->loadedSamplerBuckets(), (std::vector<int>{64, 256}));
    const auto error = thrownBy<StyleTTS2Error>([&] { synthesizer.synthesize(cyclingIds(257), mel, frames, 0, 0, 1); });
    EXPECT_EQ(error.errorCase(), StyleTTS2Error::Case::noBucketAvailable);
    EXPECT_EQ(error.tokenCount(), 257);
}

TEST_F(StyleTTS2SynthesizerTest, TheWeightsChooseBetweenTheReferenceAndTheSampledStyle) {
    const std::vector<std::int32_t> ids = {2, 1, 3};
    // Weight 0 takes the reference and 1 the sampled style. The mixed pairs would expose alpha and
    // beta being swapped.
    for (const auto& [alpha, beta] : std::vector<std::pair<float, float>>{{0, 0}, {1, 1}, {1, 0}, {0, 1}}) {
        expectNear(speak(ids, alpha, beta), expectedWaveform(ids, r, alpha, beta, 7, 57),
                   "alpha " + std::to_string(alpha) + " beta " + std::to_string(beta));
    }
    // Reference alone: 101 x + r + 10 · 2r whatever the seed.
    EXPECT_NEAR(speak(ids, 0, 0, 1)[0], 101 * 2 + r + 20 * r, 1e-3f);
    EXPECT_EQ(speak(ids, 0, 0, 1), speak(ids, 0, 0, 2));
}

TEST_F(StyleTTS2SynthesizerTest, EqualSeedsGiveEqualSamples) {
    const std::vector<std::int32_t> ids = {1, 2, 3, 2};
    EXPECT_EQ(speak(ids, 1, 1, 5), speak(ids, 1, 1, 5));
    // Seed 0 stands for the default seed, so both give the same samples.
    EXPECT_EQ(speak(ids, 1, 1, 0), speak(ids, 1, 1, 0xdeadbeefcafebabeULL));
    EXPECT_NE(speak(ids, 1, 1, 5), speak(ids, 1, 1, 6));
}

TEST_F(StyleTTS2SynthesizerTest, FramesFollowTheDurationsOneFrameLate) {
    testing::LogCapture log;
    // Zero weights remove the noise, which leaves plain numbers: 111.5 where token 1 sounds and
    // 313.5 where token 3 does.
    const auto samples = speak({1, 3}, 0, 0);
    const std::string logged = log.release();
    ASSERT_EQ(samples.size(), 4u * 300u - 50u);
    const float offset = r + 20 * r;
    // Durations [1, 3]: frames 0 and 1 hold token 0, frames 2 and 3 token 1.
    EXPECT_NEAR(samples[0], 101 * 1 + offset, 1e-3f);
    EXPECT_NEAR(samples[300], 101 * 1 + offset, 1e-3f);
    EXPECT_NEAR(samples[600], 101 * 3 + offset, 1e-3f);
    EXPECT_NEAR(samples.back(), 101 * 3 + offset, 1e-3f);
    EXPECT_NE(logged.find("StyleTTS2 alignment: 2 tokens \u2192 4 frames"), std::string::npos);
}

TEST_F(StyleTTS2SynthesizerTest, TheLastFiftySamplesAreTrimmed) {
    testing::replaceStyleTts2Model(folder, "decoder_upsample_fp16.mlmodelc", "upsample_50.mlmodelc");
    EXPECT_TRUE(speak({1, 2}).empty());
    testing::replaceStyleTts2Model(folder, "decoder_upsample_fp16.mlmodelc", "upsample_51.mlmodelc");
    EXPECT_EQ(speak({1, 2}).size(), 1u);
}

struct FaultCase {
    std::string file;
    std::string faulty;
    std::vector<std::int32_t> ids;
    std::string message;
};

TEST_F(StyleTTS2SynthesizerTest, ModelsOfTheWrongShapeOrOutputCountAreRefused) {
    // Two ids are padded to the default length, which is why the bert messages expect 57 while the
    // duration logits are counted in real tokens.
    const std::vector<FaultCase> cases = {
        {"bert_fp16.mlmodelc", "bert_flat_den.mlmodelc", {1, 2},
         "StyleTTS2 bert.d_en tensor shape mismatch: expected [1, C, 57], got [2, 57]"},
        {"bert_fp16.mlmodelc", "bert_transposed_den.mlmodelc", {1, 2},
         "StyleTTS2 bert.d_en tensor shape mismatch: expected [1, C, 57], got [1, 57, 2]"},
        {"bert_fp16.mlmodelc", "bert_three_outputs.mlmodelc", {1, 2},
         "StyleTTS2 bert inference failed: expected 2 outputs, got 3"},
        {"duration_predictor_fp16.mlmodelc", "duration_one_output.mlmodelc", {1, 2},
         "StyleTTS2 duration_predictor inference failed: expected 2 outputs, got 1"},
        {"duration_predictor_fp16.mlmodelc", "duration_flat_logits.mlmodelc", {1, 2},
         "StyleTTS2 duration_logits tensor shape mismatch: expected [1, T, C], got [2, 16]"},
        {"fused_f0n_har_source.mlmodelc", "f0n_two_outputs.mlmodelc", {1, 2},
         "StyleTTS2 fused_f0n_har_source inference failed: expected 3 outputs, got 2"},
    };
    for (const auto& c : cases) {
        // Puts the sound defaults back first, or the fault of the previous case would still be
        // there and could be reported instead.
        testing::placeStyleTts2Models(folder);
        testing::replaceStyleTts2Model(folder, c.file, c.faulty);
        EXPECT_EQ(std::string(thrownBy<StyleTTS2Error>([&] { speak(c.ids); }).what()), c.message) << c.faulty;
    }
}

TEST_F(StyleTTS2SynthesizerTest, BadInputsAndFailedPredictionsAreReported) {
    auto synthesizer = StyleTTS2Synthesizer(loadedStore());
    EXPECT_EQ(std::string(thrownBy<StyleTTS2Error>([&] { synthesizer.synthesize({}, mel, frames, 0, 0, 1); }).what()),
              "StyleTTS2 synthesize tensor shape mismatch: expected at least 1 token id, got 0 token ids");
    // The mel holds 80 × 3 = 240 values while 4 frames call for 320, so the mismatch is caught by
    // counting.
    EXPECT_EQ(std::string(thrownBy<StyleTTS2Error>([&] { synthesizer.synthesize({1}, mel, 4, 0, 0, 1); }).what()),
              "StyleTTS2 ref_encoder tensor shape mismatch: expected 80 × 4 mel values, got 240 values");

    // A text encoder that wants other inputs fails its prediction.
    fs::remove_all(folder / "text_encoder_fp16.mlmodelc");
    fs::copy(folder / "ref_encoder_fp16.mlmodelc", folder / "text_encoder_fp16.mlmodelc", fs::copy_options::recursive);
    const auto failed = thrownBy<StyleTTS2Error>([&] { speak({1}); });
    EXPECT_EQ(failed.errorCase(), StyleTTS2Error::Case::inferenceFailed);
    EXPECT_TRUE(std::string(failed.what()).starts_with("StyleTTS2 text_encoder inference failed: ")) << failed.what();

    // Models the store no longer holds.
    auto store = loadedStore();
    StyleTTS2Synthesizer unloaded(store);
    // The synthesizer shares the store, so unloading after its construction still takes the models
    // away from it.
    store->unload();
    EXPECT_EQ(thrownBy<StyleTTS2Error>([&] { unloaded.synthesize({1}, mel, frames, 0, 0, 1); }).errorCase(),
              StyleTTS2Error::Case::notInitialized);
}

TEST_F(StyleTTS2SynthesizerTest, ABucketMissingFromTheCacheIsFetched) {
    // Undoes the switch set by SetUp, which would otherwise block the fetch this test is about.
    HFClient::setOfflineMode(false);
    serveStyleTts2();
    for (const char* name : {"bert_fp16_t128.mlmodelc", "fused_diffusion_sampler_fp16_t128.mlmodelc"}) {
        // Both files of the pair go before speak loads its store, so the 128 bucket for 100 ids
        // can come only from the hub.
        fs::remove_all(folder / name);
    }
    const auto ids = cyclingIds(100);
    expectNear(speak(ids, 0.3f, 0.7f, 3), expectedWaveform(ids, r, 0.3f, 0.7f, 3, 128), "100 ids");
    EXPECT_TRUE(requested("bert_fp16_t128.mlmodelc"));
}

}  // namespace
}  // namespace aurivox
