/*
 * Runs the Supertonic3 synthesizer end to end over small generated models and compares the samples
 * with levels worked out beforehand, then tests the latent sampler on its own. The fixture places
 * a repository in a temporary folder, loads a store from it and builds a synthesizer on that
 * store; a test that needs a changed bundle or setting must place it before asking for the
 * synthesizer. Because the noise is seeded and the vocoder turns a latent step into one constant
 * level, the expected level follows from the seed and the number of estimator steps. Prediction
 * counts read from the store show which models ran.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "aurivox/tts/supertonic3/Supertonic3TestSupport.h"
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3ModelStore.h"
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3Synthesizer.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/ThrownBy.h"
#include "support/TempDir.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;
using Q = Supertonic3Quantization;
using VE = Supertonic3VectorEstimator;

// Shared by the synthesizer and noiseFor, so a test can redraw the noise of a run. The match holds
// for the first infer of a fresh synthesizer only; a second call draws on from where the first
// stopped.
constexpr std::uint32_t supertonic3SynthesizerSeed = 7;

// Every table entry equals its own index, so no table has to be read from the repository.
Supertonic3UnicodeProcessor supertonic3SynthesizerIdentityProcessor() {
    std::vector<std::int64_t> table(65'536);
    std::iota(table.begin(), table.end(), 0);
    return Supertonic3UnicodeProcessor(std::move(table));
}

// A synthesizer over a store of the generated repository in the test's own cache root, read
// offline, whose latent noise comes from the seeded source.
class Supertonic3SynthesizerTest : public ::testing::Test {
protected:
    // Replaces both the store and the synthesizer, so prediction counts start at zero and the
    // noise at the seed's first draw. A reference returned by an earlier call dangles afterwards.
    Supertonic3Synthesizer& synthesizer(VE option = VE::aneBucketed(Q::int4)) {
        // Filled only when absent: this keeps the bundles a test has swapped in, and fs::copy
        // without an overwrite option fails on files that already exist.
        if (!fs::exists(repository)) testing::placeWholeRepository(repository);
        store = std::make_shared<Supertonic3ModelStore>(temp.path(), MLComputeUnits::cpuOnly, option);
        // infer does not load the models itself; on an unloaded store it fails with
        // notInitialized.
        store->loadIfNeeded();
        made = std::make_unique<Supertonic3Synthesizer>(AppLogger("Supertonic3Synthesizer"), store,
                                                        supertonic3SynthesizerIdentityProcessor(), testing::seededUniform(supertonic3SynthesizerSeed));
        return *made;
    }

    // Predictions run by the loaded models.
    std::uint64_t predictions() const {
        std::uint64_t count = 0;
        for (const auto& model : store->loadedModels()) count += model->predictionStatistics().count;
        return count;
    }
    // A bucketed option can hold several estimators, so the counts of all models after the third
    // are added up, whichever bucket served the call. This relies on the order of loadedModels().
    std::uint64_t estimatorPredictions() const {
        std::uint64_t count = 0;
        const auto models = store->loadedModels();
        // The text encoder, duration predictor and vocoder come first.
        for (std::size_t i = 3; i < models.size(); ++i) count += models[i]->predictionStatistics().count;
        return count;
    }

    // Each step's samples hold the level the vocoder makes of that step.
    static void expectLevels(const std::vector<float>& samples, const std::vector<float>& levels, float tolerance) {
        // A stride of 997 lands at least three times in each full step of 3,072 samples without
        // comparing every sample.
        for (std::size_t i = 0; i < samples.size(); i += 997) {
            // Guards the index on the next line. A failed ASSERT leaves only this helper, not the
            // calling test, and requires the helper to return void.
            ASSERT_LT(i / testing::samplesPerStep, levels.size());
            EXPECT_NEAR(samples[i], levels[i / testing::samplesPerStep], tolerance) << i;
        }
        // The stride can miss the end, so the last sample is checked by itself. The vector must
        // not be empty; callers assert its size first.
        EXPECT_NEAR(samples.back(), levels[(samples.size() - 1) / testing::samplesPerStep], tolerance);
    }

    // Declaration order matters: offline mode is on before anything else exists and goes off last,
    // repository is derived from temp, and the synthesizer and store are destroyed before the
    // folder they were loaded from.
    testing::OfflineHub offline;
    mirelo::testing::TempDir temp;
    fs::path repository = temp / "supertonic-3";
    std::shared_ptr<Supertonic3ModelStore> store;
    std::unique_ptr<Supertonic3Synthesizer> made;
};

// 1 s / 1.05 is 0.952 s, or 42,000 samples at 44.1 kHz. 42,000 / 3,072 = 13.67 rounds up to 14
// steps, from which the vocoder makes 43,008 samples; the last 1,008 are cut off.
TEST_F(Supertonic3SynthesizerTest, OneSecondAtSpeed105GivesFortyTwoThousandSamplesOfFourteenSteps) {
    const std::vector<std::pair<VE, float>> options = {
        {VE::aneBucketed(Q::int4), 1e-4F}, {VE::dynamic(Q::int8), 1e-4F},
        // The half-precision estimator's output is rounded to float16.
        {VE::fp16Dynamic(), 1e-2F}};
    for (const auto& [option, tolerance] : options) {
        SCOPED_TRACE(option.downloadVariant().value_or("fp16"));
        const auto result = synthesizer(option).infer("Hello world", "en", testing::uniformStyle(1.0F), 8, 1.05F);
        EXPECT_FLOAT_EQ(result.duration, 1.0F / 1.05F);
        ASSERT_EQ(result.samples.size(), 42'000U);
        // Sized from the returned duration, so the redrawn noise has the same length and order of
        // draws as the run's.
        const auto noise = testing::noiseFor(result.duration, supertonic3SynthesizerSeed);
        EXPECT_EQ(noise.dims.length, 14);
        expectLevels(result.samples, testing::stepMeans(noise, testing::estimatorOffset(8)), tolerance);
    }
}

TEST_F(Supertonic3SynthesizerTest, EveryStepReachesTheEstimatorWithItsIndexAndTheCount) {
    // The estimators raise the latent by (k + 1) / N at step k: only the indices 0 ... N - 1 and
    // the count N add up to (N + 1) / 2.
    for (const int steps : {0, 1, 3, 8}) {
        SCOPED_TRACE(steps);
        // A new synthesizer for each count keeps the predictions of one pass out of the next. With
        // 0 steps the estimator never runs and the vocoder gets the plain noise, hence an offset
        // of 0; 3 steps add 1/3 + 2/3 + 3/3 = 2.
        const auto result = synthesizer().infer("Hello world", "en", testing::uniformStyle(1.0F), steps, 1.0F);
        EXPECT_EQ(estimatorPredictions(), static_cast<std::uint64_t>(steps));
        ASSERT_EQ(result.samples.size(), 44'100U);
        expectLevels(result.samples, testing::stepMeans(testing::noiseFor(1.0F, supertonic3SynthesizerSeed), testing::estimatorOffset(steps)),
                     1e-4F);
    }
}

TEST_F(Supertonic3SynthesizerTest, SpeedAndDurationHaveFloors) {
    auto& synth = synthesizer(VE::dynamic(Q::int4));
    struct Case {
        float dp;
        float speed;
        float duration;
        std::size_t samples;
    };
    // Speed is raised to at least 0.05, so 0, -3 and 0.05 all give 1 / 0.05 = 20 s. The resulting
    // duration is raised to at least 0.05 s, or 2,205 samples, so a predicted 0 still yields
    // audio. The last case touches neither floor.
    for (const Case c : std::vector<Case>{{1.0F, 0.0F, 20.0F, 882'000},
                                          {1.0F, -3.0F, 20.0F, 882'000},
                                          {1.0F, 0.05F, 20.0F, 882'000},
                                          {0.0F, 1.05F, 0.05F, 2'205},
                                          {2.0F, 2.0F, 1.0F, 44'100}}) {
        const auto result = synth.infer("Hi", "en", testing::uniformStyle(c.dp), 2, c.speed);
        EXPECT_FLOAT_EQ(result.duration, c.duration) << c.dp << " @" << c.speed;
        EXPECT_EQ(result.samples.size(), c.samples) << c.dp << " @" << c.speed;
    }
}

TEST_F(Supertonic3SynthesizerTest, FourteenStepsArePaddedForTheBucketAndCutBackForTheVocoder) {
    // A vocoder that takes nothing but 14 steps: the estimator of 128 steps runs, the vocoder
    // still gets the true length.
    testing::placeWholeRepository(repository);
    // Must come before synthesizer(), which loads the bundles as it finds them.
    testing::placeRepositoryFile(repository, "Vocoder.mlmodelc", testing::supertonic3Models("vocoder_at_14"));
    auto& synth = synthesizer();
    const auto result = synth.infer("Hello world", "en", testing::uniformStyle(1.0F), 8, 1.05F);
    ASSERT_EQ(result.samples.size(), 42'000U);
    EXPECT_EQ(estimatorPredictions(), 8U);
    EXPECT_EQ(store->vectorEstimator(14).paddedLength, 128);
    // Ones at the 14 valid steps of the mask: every step was raised.
    expectLevels(result.samples, testing::stepMeans(testing::noiseFor(result.duration, supertonic3SynthesizerSeed), 4.5F), 1e-4F);
    // Another length is refused by that vocoder.
    EXPECT_EQ(thrownBy<Supertonic3Error>([&] { synth.infer("Hi", "en", testing::uniformStyle(2.0F), 1, 1.0F); })
                  .text(),
              "vocoder");
}

TEST_F(Supertonic3SynthesizerTest, TheSettingsOfTtsJsonSizeTheLatentAndTheCut) {
    testing::placeWholeRepository(repository);
    struct Case {
        int sampleRate;
        int baseChunkSize;
        std::size_t samples;  // at most duration x rate; a vocoder output shorter than that whole
    };
    // A latent step spans base_chunk_size x 6 samples, while this vocoder gives 3,072 per step
    // whatever the settings. At 24 kHz, 0.952 s is 22,857 samples, cut from 8 steps. With 1,024 a
    // step spans 6,144, so 7 steps give just 21,504 samples and nothing is cut. With 256 it spans
    // 1,536, so 28 steps give 86,016, cut to 42,000.
    for (const Case c : std::vector<Case>{{24'000, 512, 22'857}, {44'100, 1'024, 7 * 3'072}, {44'100, 256, 42'000}}) {
        platform::foundation::FileIO::write(
            repository / "tts.json",
            platform::foundation::JsonText::write({{"ae", {{"sample_rate", c.sampleRate}, {"base_chunk_size", c.baseChunkSize}}},
                                                   {"ttl", {{"chunk_compress_factor", 6}, {"latent_dim", 24}}}}));
        // The store and synthesizer are built anew in each pass, so the settings just written take
        // effect.
        const auto result =
            synthesizer(VE::dynamic(Q::int8)).infer("Hello world", "en", testing::uniformStyle(1.0F), 1, 1.05F);
        EXPECT_EQ(result.samples.size(), c.samples) << c.sampleRate << " " << c.baseChunkSize;
    }
}

TEST_F(Supertonic3SynthesizerTest, BadInputsFailBeforeAnyModelRuns) {
    auto& synth = synthesizer();
    auto shortStyle = testing::uniformStyle(1.0F);
    // Only the values shrink; the dims still say [1, 50, 256], so the count of 12,800 they imply
    // no longer matches.
    shortStyle.ttlValues.resize(100);
    const auto style = thrownBy<Supertonic3Error>([&] { synth.infer("Hello", "en", shortStyle, 8, 1.0F); });
    EXPECT_EQ(style.errorDescription(),
              "Supertonic3 tensor tensor shape mismatch: expected [1, 50, 256], got len=100 (Supertonic3 makeFloat32 "
              "tensor shape mismatch: expected 12800 (shape [1, 50, 256]), got 100)");
    auto longDp = testing::uniformStyle(1.0F);
    // One value too many is refused just like too few.
    longDp.dpValues.push_back(1.0F);
    EXPECT_EQ(thrownBy<Supertonic3Error>([&] { synth.infer("Hello", "en", longDp, 8, 1.0F); }).text(), "tensor");

    const auto language = thrownBy<Supertonic3Error>([&] { synth.infer("Hello", "zh", testing::uniformStyle(1), 8, 1); });
    EXPECT_EQ(language.errorCase(), Supertonic3Error::Case::unsupportedLanguage);
    // A negative step count is an error, whereas 0 is accepted and skips the estimator.
    const auto steps = thrownBy<Supertonic3Error>([&] { synth.infer("Hello", "en", testing::uniformStyle(1), -1, 1); });
    EXPECT_EQ(steps.errorCase(), Supertonic3Error::Case::invalidTensorShape);
    // All four calls used the same store, so a single prediction by any of them would show here.
    EXPECT_EQ(predictions(), 0U);
}

TEST_F(Supertonic3SynthesizerTest, ALatentPastTheLargestBucketFailsForTheEstimator) {
    // 2 s at speed 0.05: 40 s, 575 latent steps.
    const auto error = thrownBy<Supertonic3Error>(
        [&] { synthesizer().infer("Hello", "en", testing::uniformStyle(2.0F), 8, 0.05F); });
    // 40 s are 1,764,000 samples; divided by 3,072 that is 574.2, rounded up to 575. The limit
    // belongs to the fixed shapes of the default bucketed option.
    EXPECT_EQ(error.errorDescription(),
              "Supertonic3 vector_estimator inference failed: latent length 575 exceeds largest fixed-shape bucket 512; use "
              "a dynamic VectorEstimator");
}

TEST_F(Supertonic3SynthesizerTest, AMissingOutputNamesItsStage) {
    struct Case {
        std::string bundle;
        std::string description;
    };
    for (const auto& c : std::vector<Case>{
             {"DurationPredictor.mlmodelc", "Supertonic3 duration_predictor inference failed: missing 'duration' output"},
             {"TextEncoder.mlmodelc", "Supertonic3 text_encoder inference failed: missing 'text_emb' output"},
             {"VectorEstimator.mlmodelc",
              "Supertonic3 vector_estimator inference failed: missing 'denoised_latent' output"},
             {"Vocoder.mlmodelc", "Supertonic3 vocoder inference failed: missing 'wav' output"}}) {
        // Clears the bundle swapped in by the previous case, and lets the full copy succeed, since
        // it does not overwrite files.
        fs::remove_all(repository);
        testing::placeWholeRepository(repository);
        testing::placeRepositoryFile(repository, c.bundle, testing::supertonic3Models("missing_output"));
        // With this option the estimator comes from VectorEstimator.mlmodelc, the bundle swapped
        // in the third case.
        auto& synth = synthesizer(VE::fp16Dynamic());
        EXPECT_EQ(thrownBy<Supertonic3Error>([&] { synth.infer("Hi", "en", testing::uniformStyle(1), 2, 1); })
                      .errorDescription(),
                  c.description);
    }
}

TEST_F(Supertonic3SynthesizerTest, ALatentOfTheWrongSizeIsRefusedNotReadPast) {
    testing::placeWholeRepository(repository);
    testing::placeRepositoryFile(repository, "VectorEstimator.mlmodelc", testing::supertonic3Models("short_output"));
    auto& synth = synthesizer(VE::fp16Dynamic());
    // The latent has 24 x 6 = 144 channels and 14 steps, so 2,016 values are due and the model
    // returns 14. The count is checked before the values are used.
    EXPECT_EQ(thrownBy<Supertonic3Error>([&] { synth.infer("Hi", "en", testing::uniformStyle(1.0F), 2, 1.05F); })
                  .errorDescription(),
              "Supertonic3 vector_estimator tensor shape mismatch: expected [1, 144, 14], got count=14");
}

TEST_F(Supertonic3SynthesizerTest, ModelsUnloadedMeanwhileAreNotInitialized) {
    auto& synth = synthesizer();
    // The synthesizer shares this store, so unloading here takes the models away from it too.
    store->unload();
    EXPECT_EQ(thrownBy<Supertonic3Error>([&] { synth.infer("Hi", "en", testing::uniformStyle(1), 2, 1); }).errorCase(),
              Supertonic3Error::Case::notInitialized);
}

TEST(Supertonic3LatentSampler, NoiseAndMaskMatchTheNumpyReference) {
    const auto reference = platform::foundation::JsonText::parse(
        platform::foundation::FileIO::read(testing::supertonic3Models("latent_reference.json")));
    const auto uniforms = reference["uniforms"].get<std::vector<float>>();
    std::size_t next = 0;
    // Hands out the recorded uniforms in order, so the sampler must draw in the reference's order
    // to match. at() throws if it draws more than were recorded; the check on next below catches
    // drawing fewer.
    const Supertonic3LatentSampler::UniformSource replay = [&] { return uniforms.at(next++); };
    const auto latent = Supertonic3LatentSampler::sampleNoisyLatent(
        reference["durations"].get<std::vector<float>>(), reference["sampleRate"].get<int>(),
        reference["baseChunkSize"].get<int>(), reference["chunkCompress"].get<int>(),
        reference["latentDim"].get<int>(), replay);
    EXPECT_EQ(next, uniforms.size());
    const auto dims = reference["dims"].get<std::vector<std::int64_t>>();
    EXPECT_EQ(latent.dims, (Supertonic3LatentSampler::Dims{dims[0], dims[1], dims[2]}));
    EXPECT_EQ(latent.latentMask, reference["mask"].get<std::vector<float>>());
    const auto noise = reference["noise"].get<std::vector<float>>();
    ASSERT_EQ(latent.noisyLatent.size(), noise.size());
    for (std::size_t i = 0; i < noise.size(); ++i) {
        // The tolerance is absolute up to a magnitude of 1 and relative above it, as float error
        // grows with the value.
        EXPECT_NEAR(latent.noisyLatent[i], noise[i], 1e-5F * std::max(1.0F, std::fabs(noise[i]))) << i;
    }
}

TEST(Supertonic3LatentSampler, SizesFollowTheDurations) {
    const auto source = testing::seededUniform(1);
    // 1 s at 44.1 kHz: 44,100 samples, 15 steps of 3,072; 0.05 s: 2,205 samples, one step.
    const auto latent = Supertonic3LatentSampler::sampleNoisyLatent({1.0F, 0.05F}, 44'100, 512, 6, 24, source);
    // The longest item sets the length for the whole batch; shorter ones are masked.
    EXPECT_EQ(latent.dims, (Supertonic3LatentSampler::Dims{2, 144, 15}));
    std::vector<float> mask(30, 0.0F);
    std::fill_n(mask.begin(), 15, 1.0F);
    mask[15] = 1.0F;
    EXPECT_EQ(latent.latentMask, mask);
    // The second item's steps after its first are silent in every channel.
    for (std::size_t c = 0; c < 144; ++c) EXPECT_EQ(latent.noisyLatent[144 * 15 + c * 15 + 1], 0.0F);
    // No durations give an empty batch with length 0, not an error.
    EXPECT_EQ(Supertonic3LatentSampler::sampleNoisyLatent({}, 44'100, 512, 6, 24, source).dims,
              (Supertonic3LatentSampler::Dims{0, 144, 0}));
    EXPECT_EQ(thrownBy<Supertonic3Error>([&] {
                  // A NaN duration cannot size a latent; it is reported as a failure of the
                  // duration predictor, the stage that supplies durations.
                  Supertonic3LatentSampler::sampleNoisyLatent({std::nanf("")}, 44'100, 512, 6, 24, source);
              }).text(),
              "duration_predictor");
}

TEST(Supertonic3LatentSampler, SystemDrawsAreUniformInTheUnitInterval) {
    double sum = 0;
    for (int i = 0; i < 20'000; ++i) {
        const float u = Supertonic3LatentSampler::systemUniform();
        ASSERT_GE(u, 0.0F);
        // The interval is half open: 1 itself must never be drawn, while 0 may be.
        ASSERT_LT(u, 1.0F);
        sum += u;
    }
    // The mean of 20,000 uniform draws has a standard error of about 0.002, so 0.02 is some ten
    // times that and chance alone will practically never fail this.
    EXPECT_NEAR(sum / 20'000, 0.5, 0.02);
}

}  // namespace
}  // namespace aurivox
