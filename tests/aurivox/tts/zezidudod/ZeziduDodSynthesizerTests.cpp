/*
 * Runs the seven-stage synthesis chain on small generated models and checks the array helpers it
 * relies on. The synthesizer asks a lookup for each stage when it reaches it, so the fixture's
 * lookup can record the order, swap or withhold a model, or raise a stop at a chosen point. Token
 * ids act as the script: the duration stage answers with a tenth of each id, which makes frame
 * counts predictable. The array tests at the end need no model and cover layout, copying and
 * number conversion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodArrays.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodSynthesizer.h"
#include "platform/coreml/MLModel.h"
#include "platform/foundation/CancellationError.h"
#include "aurivox/tts/zezidudod/KokoroTestSupport.h"

namespace aurivox {
namespace {

using testing::errorOf;

using platform::coreml::MLModel;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using testing::framesPerToken;
using testing::kokoroModels;
using testing::samplesPerFrame;

// The generated stage models, loaded once for every test here, and a lookup over them that
// records which stages were asked for.
class ZeziduDodSynthesizerTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The loaded models are then shared, so a test
    // replaces a stage through the fixture's fields and leaves this map alone.
    static void SetUpTestSuite() {
        for (ZeziduDodStage stage : ZeziduDodStage::allCases()) {
            models()[stage] = MLModel::load(kokoroModels("current") / std::string(stage.bundleName()));
        }
    }
    // The map is a local static, created on first use, which avoids a separate definition outside
    // the class.
    static std::map<ZeziduDodStage::Case, std::shared_ptr<MLModel>>& models() {
        static std::map<ZeziduDodStage::Case, std::shared_ptr<MLModel>> loaded;
        return loaded;
    }

    // The order inside matters. A stage is recorded before the hook runs and before a missing
    // model throws, so asked includes the stage at which a call ended. The callback captures this
    // and is meant for use within the test.
    ZeziduDodSynthesizer::ModelLookup lookup() {
        return [this](ZeziduDodStage stage) {
            asked.push_back(stage);
            if (hook) hook(stage);
            if (stage == missing) throw ZeziduDodError::modelNotLoaded(std::string(stage.bundleName()));
            // Replaces only the prosody model; with the field left null the shared one is used.
            if (stage == ZeziduDodStage::prosody && prosody) return prosody;
            return models().at(stage);
        };
    }

    // style_s is the same in each run, so a change in the output between two voices comes from the
    // timbre vector alone. Both have the required length of 128.
    ZeziduDodSynthesisResult run(const std::vector<std::int32_t>& ids, float timbre = 0.5f, float speed = 1.0f,
                                 std::stop_token stop = {}) {
        const std::vector<float> styleS(128, 0.25f);
        const std::vector<float> styleTimbre(128, timbre);
        return ZeziduDodSynthesizer::synthesize(ids, styleS, styleTimbre, speed, lookup(), stop);
    }

    // Grows over all runs of a test, so a test that compares the full list after a second run has
    // to clear it in between.
    std::vector<ZeziduDodStage::Case> asked;
    std::optional<ZeziduDodStage::Case> missing;
    std::shared_ptr<MLModel> prosody;
    std::function<void(ZeziduDodStage)> hook;
};

TEST_F(ZeziduDodSynthesizerTest, StyleLengthsAreCheckedBeforeAnyStage) {
    const std::vector<std::int32_t> ids{0, 10, 0};
    const std::vector<float> good(128, 0.5f);
    // The two bad lengths lie on either side of 128: one value short, and 256, the width of a
    // whole voice pack row.
    const std::vector<float> short_(127, 0.5f);
    const std::vector<float> long_(256, 0.5f);
    auto error = errorOf([&] { ZeziduDodSynthesizer::synthesize(ids, short_, good, 1, lookup()); });
    EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::invalidVoicePack);
    EXPECT_NE(std::string(error.what()).find("style_s must be length 128, got 127"), std::string::npos);
    error = errorOf([&] { ZeziduDodSynthesizer::synthesize(ids, good, long_, 1, lookup()); });
    EXPECT_NE(std::string(error.what()).find("style_timbre must be length 128, got 256"), std::string::npos);
    // An empty list shows that a wrong length costs no model load or prediction.
    EXPECT_TRUE(asked.empty());
}

// The durations the scripted stage gives are the ids divided by ten.
TEST_F(ZeziduDodSynthesizerTest, DurationsAreRoundedHalfAwayFromZeroAndClamped) {
    // The durations are 0.4, 1.5, 2.5, -3 and 0.5. Rounding gives 0, 2, 3, -3 and 1, and the lower
    // bound of 1 lifts the first and fourth, so the sum is 8 frames.
    const auto result = run({4, 15, 25, -30, 5});
    EXPECT_EQ(result.predictedDurations, (std::vector<std::int32_t>{1, 2, 3, 1, 1}));
    EXPECT_EQ(result.acousticFrames, 8);
    // 24002 stands for 2400.2 frames, which the upper bound for one token cuts to 2000.
    EXPECT_EQ(run({24002}).predictedDurations, (std::vector<std::int32_t>{2000}));
    // Speed reaches the duration stage unchanged: twice as fast, half the frames.
    EXPECT_EQ(run({50, 30}, 0.5f, 2.0f).predictedDurations, (std::vector<std::int32_t>{3, 2}));
    // Calls the rounding directly. Rounding halves to even would turn 2.5 into 2, so that value
    // tells the two rules apart; -2.5 becomes -3 and is then raised to 1.
    EXPECT_EQ(ZeziduDodSynthesizer::durations(std::vector<float>{0.4f, 1.5f, 2.5f, 2400.2f, -3.0f, -2.5f, 0.5f}),
              (std::vector<std::int32_t>{1, 2, 3, 2000, 1, 1, 1}));
}

TEST_F(ZeziduDodSynthesizerTest, TwoThousandFramesPassAndOneMoreFails) {
    // 1000 + 1000 meets the cap exactly, and 1000 + 1001 = 2001 exceeds it. Neither token reaches
    // the bound for one token, so it is the sum that is tested.
    EXPECT_EQ(run({10000, 10000}).acousticFrames, 2000);
    // The passing run recorded its stages too; without this the list compared below would begin
    // with them.
    asked.clear();
    const auto error = errorOf([&] { run({10000, 10010}); });
    EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::acousticFramesExceedCap);
    EXPECT_EQ(error.count(), 2001);
    EXPECT_EQ(error.cap(), 2000);
    // The sum is checked right after the durations are known, before the alignment stage is looked
    // up.
    EXPECT_EQ(asked, (std::vector<ZeziduDodStage::Case>{ZeziduDodStage::albert, ZeziduDodStage::postAlbert}));
}

TEST_F(ZeziduDodSynthesizerTest, OneNonFiniteDurationFailsTheCall) {
    // The ids around it give normal durations of 2 and 3. The bad one is reported by stage and
    // output name and is not clamped to 1 the way -30 is above.
    const auto error = errorOf([&] { run({20, -2000000, 30}); });
    EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::nonFiniteModelOutput);
    EXPECT_EQ(error.text(), "postAlbert");
    EXPECT_EQ(error.details(), (std::vector<std::string>{"duration"}));
}

TEST_F(ZeziduDodSynthesizerTest, AProsodyStageWithoutNIsAnUnexpectedOutput) {
    prosody = MLModel::load(kokoroModels() / "KokoroProsody_noN.mlmodelc");
    const auto error = errorOf([&] { run({10, 20}); });
    EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::unexpectedOutputShape);
    EXPECT_EQ(error.text(), "prosody");
    // The details pair what was expected with what was found, "nil" standing for an output that is
    // absent.
    EXPECT_EQ(error.details(), (std::vector<std::string>{"MLMultiArray for 'N'", "nil"}));
}

TEST_F(ZeziduDodSynthesizerTest, AMissingTailFailsAfterSixStages) {
    missing = ZeziduDodStage::tail;
    const auto error = errorOf([&] { run({10, 20}); });
    EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::modelNotLoaded);
    EXPECT_EQ(error.text(), "KokoroTail_v2.mlmodelc");
    // Seven lookups for six completed stages: the tail is recorded before its lookup throws. It
    // also shows that models are fetched as the chain advances and not all checked at the start.
    EXPECT_EQ(asked.size(), 7u);
}

// Linux cannot interrupt a prediction: a stop that arrives while stage 3 runs ends the call at
// the check right after it.
TEST_F(ZeziduDodSynthesizerTest, AStopDuringTheAlignmentStageEndsTheCall) {
    std::stop_source source;
    // The hook fires inside the lookup, just before the alignment model is handed over, so the
    // stop is already pending when that stage runs.
    hook = [&](ZeziduDodStage stage) {
        if (stage == ZeziduDodStage::alignment) source.request_stop();
    };
    EXPECT_THROW(run({10, 20}, 0.5f, 1.0f, source.get_token()), platform::foundation::CancellationError);
    // Prosody was never looked up, so no further stage began after the stop.
    EXPECT_EQ(asked.back(), ZeziduDodStage::alignment);
}

TEST_F(ZeziduDodSynthesizerTest, ResultCarriesSamplesAlignmentAndTimings) {
    const std::vector<std::int32_t> ids{0, 10, 20, 0};
    const auto result = run(ids);
    EXPECT_EQ(result.sampleRate, 24000);
    EXPECT_EQ(result.encoderTokens, 4);
    EXPECT_EQ(result.inputIds, ids);
    // Both zero ids are raised to one frame and 20 gives two: 1 + 1 + 2 + 1 = 5.
    EXPECT_EQ(result.predictedDurations, (std::vector<std::int32_t>{1, 1, 2, 1}));
    EXPECT_EQ(result.acousticFrames, 5);
    // Only ids were given, so there is no text or phoneme string for the result to carry.
    EXPECT_FALSE(result.normalizedText.has_value());
    EXPECT_TRUE(result.phonemes.empty());
    // The stand-in's frames follow the token count, not the durations.
    ASSERT_EQ(result.samples.size(), static_cast<std::size_t>(4 * framesPerToken * samplesPerFrame));
    EXPECT_DOUBLE_EQ(result.durationSeconds(), 4.0 * framesPerToken * samplesPerFrame / 24000);
    const auto& t = result.timings;
    for (double ms : {t.albert, t.postAlbert, t.alignment, t.prosody, t.noise, t.vocoder, t.tail}) EXPECT_GT(ms, 0);
    EXPECT_DOUBLE_EQ(t.totalMs(), t.albert + t.postAlbert + t.alignment + t.prosody + t.noise + t.vocoder + t.tail);
    EXPECT_EQ(asked, (std::vector<ZeziduDodStage::Case>{ZeziduDodStage::albert, ZeziduDodStage::postAlbert,
                                                        ZeziduDodStage::alignment, ZeziduDodStage::prosody,
                                                        ZeziduDodStage::noise, ZeziduDodStage::vocoder,
                                                        ZeziduDodStage::tail}));
}

TEST_F(ZeziduDodSynthesizerTest, TwoVoicesGiveTwoLevels) {
    // Takes the largest absolute sample, so a negative swing counts as much as a positive one.
    const auto peak = [](const std::vector<float>& samples) {
        float top = 0;
        for (float s : samples) top = std::max(top, std::abs(s));
        return top;
    };
    const float quiet = peak(run({10, 20}, 0.25f).samples);
    const float loud = peak(run({10, 20}, 0.75f).samples);
    // The generated models carry the timbre value through to the output level, so each peak lands
    // near the number passed to run().
    EXPECT_NEAR(quiet, 0.25f, 0.01f);
    EXPECT_NEAR(loud, 0.75f, 0.01f);
}

TEST(ZeziduDodSynthesisResultTest, DurationIsSamplesOverRate) {
    ZeziduDodSynthesisResult result;
    result.samples.resize(48000);
    result.sampleRate = 24000;
    EXPECT_DOUBLE_EQ(result.durationSeconds(), 2.0);
}

TEST(ZeziduDodArraysTest, MadeArraysAreAlignedZeroedAndRowMajor) {
    const auto array = ZeziduDodArrays::makeArray({2, 3, 4}, MLMultiArrayDataType::float16);
    // The data starts on a 64-byte boundary. Row-major strides count elements, not bytes: one step
    // in the first dimension skips 3 * 4 = 12 of them.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array->dataPointer()) % 64, 0u);
    EXPECT_EQ(array->strides(), (std::vector<std::int64_t>{12, 4, 1}));
    const auto* bytes = static_cast<const unsigned char*>(array->dataPointer());
    // 24 half floats take 48 bytes. The check reads 16384 bytes beyond them, so the allocation
    // must extend that far and be zeroed there as well.
    EXPECT_TRUE(std::all_of(bytes, bytes + 24 * 2 + 16384, [](unsigned char b) { return b == 0; }));
}

TEST(ZeziduDodArraysTest, ContiguityIgnoresTheStridesOfUnitDimensions) {
    std::vector<float> storage(64);
    // The first dimension has size 1, so its index stays 0 and the stride of 99 is never applied.
    const auto padded = MLMultiArray::make(storage.data(), {1, 4}, MLMultiArrayDataType::float32, {99, 1});
    EXPECT_TRUE(ZeziduDodArrays::isContiguous(*padded));
    // A packed 2 x 3 array has strides {3, 1}. With {1, 2}, neighbours in a row lie two elements
    // apart.
    const auto transposed = MLMultiArray::make(storage.data(), {2, 3}, MLMultiArrayDataType::float32, {1, 2});
    EXPECT_FALSE(ZeziduDodArrays::isContiguous(*transposed));
}

TEST(ZeziduDodArraysTest, ATransposedArrayIsCopiedInLogicalOrder) {
    // Storage of a 3 x 2 matrix read as its 2 x 3 transpose.
    std::vector<float> storage{1, 2, 3, 4, 5, 6};
    // Element (r, c) sits at r + 2 * c. Row 0 reads offsets 0, 2 and 4, giving 1, 3, 5, and row 1
    // gives 2, 4, 6. A plain memory copy would yield 1 to 6 in order.
    const auto transposed = MLMultiArray::make(storage.data(), {2, 3}, MLMultiArrayDataType::float32, {1, 2});
    const auto half = ZeziduDodArrays::float16Array({2, 3}, *transposed);
    EXPECT_EQ(half->dataType(), MLMultiArrayDataType::float16);
    EXPECT_EQ(ZeziduDodArrays::readFloats(*half), (std::vector<float>{1, 3, 5, 2, 4, 6}));
    EXPECT_EQ(ZeziduDodArrays::readFloats(*transposed), (std::vector<float>{1, 3, 5, 2, 4, 6}));
}

TEST(ZeziduDodArraysTest, ConversionsBetweenHalfAndSingleKeepValues) {
    // All four values are exact in half precision, so the round trip can be compared for equality.
    const std::vector<float> values{0.5f, -2.0f, 1024.0f, 0.0f};
    const auto half = ZeziduDodArrays::float16Array({1, 4}, values);
    const auto single = ZeziduDodArrays::float32Array({1, 4}, *half);
    EXPECT_EQ(ZeziduDodArrays::readFloats(*single), values);
    const std::vector<std::int32_t> ids{7, -1, 3};
    const auto ints = ZeziduDodArrays::int32Array({3}, ids);
    // Integer arrays are read back as floats too, with the sign kept.
    EXPECT_EQ(ZeziduDodArrays::readFloats(*ints), (std::vector<float>{7, -1, 3}));
}

}  // namespace
}  // namespace aurivox
