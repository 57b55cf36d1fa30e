/*
 * Checks the decoding side of CoherePipeline from the bottom up: masks and score adjustments as
 * static functions on small arrays, then the whole loop against generated models. The loop feeds
 * ten prompt ids at steps 0 to 9, keeps predictions from step 9 on and hands each step the caches
 * the step before returned. The generated models answer with ids computed from the step and the
 * number of open encoder frames, so one returned list shows which steps ran, which masks were
 * passed and whether the caches came back in order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../OfflineAsrTestSupport.h"
#include "aurivox/asr/cohere/CohereAsrError.h"
#include "aurivox/asr/cohere/CoherePipeline.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"
#include "support/MultiArrayValues.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using mirelo::testing::valuesOf;
using platform::coreml::Float16;
using platform::coreml::MLModel;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using CohereLanguage = CohereAsrConfig::Language;

namespace {

TEST(CohereDecoderMasks, SelfAttentionStaticAndDynamic) {
    for (const auto type : {MLMultiArrayDataType::float16, MLMultiArrayDataType::float32}) {
        // An open position is 0 and a closed one -10000, a value float16 holds exactly, so the
        // same expectation fits both types. The static mask keeps all 108 positions at every step,
        // and step 0 opens position 0 alone.
        const auto first = CoherePipeline::buildSelfAttentionMask(0, true, type);
        EXPECT_EQ(first->shape(), (std::vector<std::int64_t>{1, 1, 1, 108}));
        EXPECT_EQ(first->dataType(), type);
        std::vector<double> expected(108, -10000.0);
        expected[0] = 0;
        EXPECT_EQ(valuesOf(*first), expected);
        // Step 4 opens positions 0 to 4, five in all; step 107 is the last one that fits and
        // closes nothing.
        const auto fifth = CoherePipeline::buildSelfAttentionMask(4, true, type);
        for (int i = 0; i < 108; ++i) ASSERT_EQ(fifth->value(i), i <= 4 ? 0.0 : -10000.0) << i;
        EXPECT_EQ(valuesOf(*CoherePipeline::buildSelfAttentionMask(107, true, type)), std::vector<double>(108, 0.0));

        // The dynamic mask grows with the step instead: step 4 gives five values, all open,
        // because positions still to come are not in it.
        const auto dynamic = CoherePipeline::buildSelfAttentionMask(4, false, type);
        EXPECT_EQ(dynamic->shape(), (std::vector<std::int64_t>{1, 1, 1, 5}));
        EXPECT_EQ(valuesOf(*dynamic), std::vector<double>(5, 0.0));
        EXPECT_EQ(CoherePipeline::buildSelfAttentionMask(0, false, type)->count(), 1);
    }
}

TEST(CohereDecoderMasks, CrossAttentionOpensTheValidEncoderFrames) {
    struct Row {
        int valid;
        int open;
    };
    for (const auto type : {MLMultiArrayDataType::float16, MLMultiArrayDataType::float32}) {
        // The valid count is clamped to the mask's width: 500 opens all 438 frames, and -3 opens
        // none, just as 0 does.
        for (const Row row : {Row{126, 126}, Row{438, 438}, Row{500, 438}, Row{0, 0}, Row{-3, 0}}) {
            const auto mask = CoherePipeline::buildCrossAttentionMask(438, row.valid, type);
            EXPECT_EQ(mask->shape(), (std::vector<std::int64_t>{1, 1, 1, 438}));
            for (int i = 0; i < 438; ++i) ASSERT_EQ(mask->value(i), i < row.open ? 0.0 : -10000.0) << row.valid;
        }
    }
}

TEST(CohereDecoderMasks, ZeroFillAndScoresOfEveryElementType) {
    for (const auto type : {MLMultiArrayDataType::float16, MLMultiArrayDataType::float32, MLMultiArrayDataType::int32,
                            MLMultiArrayDataType::float64}) {
        const auto array = MLMultiArray::make({2, 3}, type);
        // The values -2 to 3 are exact in all four element types, so the copy to float can be
        // compared without a tolerance.
        for (int i = 0; i < 6; ++i) array->setValue(i, i - 2);
        EXPECT_EQ(CoherePipeline::copyLogitsFloat32(*array), (std::vector<float>{-2, -1, 0, 1, 2, 3}));
        CoherePipeline::zeroFill(*array);
        EXPECT_EQ(valuesOf(*array), std::vector<double>(6, 0.0));
    }
}

TEST(CohereScoreAdjustments, RepetitionPenaltyOncePerDistinctId) {
    std::vector<float> scores{2.4f, -2.4f, 1.0f, 0.0f};
    // A positive score is divided and a negative one multiplied, so both move down: 2.4 / 1.2 = 2
    // and -2.4 × 1.2 = -2.88. Ids 0 and 1 occur twice but are penalised once; a second pass would
    // take score 0 to about 1.67. Ids -1, 4 and 99 lie outside the four scores and are passed
    // over.
    CoherePipeline::applyRepetitionPenalty(scores, {0, 1, 1, 0, 3, -1, 4, 99}, 1.2f);
    EXPECT_FLOAT_EQ(scores[0], 2.0f);
    EXPECT_FLOAT_EQ(scores[1], -2.88f);
    EXPECT_EQ(scores[2], 1.0f);
    EXPECT_EQ(scores[3], 0.0f);

    std::vector<float> unchanged{2.4f, -2.4f};
    // A penalty of 1 and an empty history each leave the scores as they are.
    CoherePipeline::applyRepetitionPenalty(unchanged, {0, 1}, 1.0f);
    CoherePipeline::applyRepetitionPenalty(unchanged, {}, 3.0f);
    EXPECT_EQ(unchanged, (std::vector<float>{2.4f, -2.4f}));
}

TEST(CohereScoreAdjustments, NoRepeatNgramBansWhatFollowedTheKey) {
    struct Row {
        std::vector<int> history;
        int n;
        std::vector<int> banned;
    };
    // The key is the last n - 1 ids, and whatever followed an earlier copy of it is banned. With n
    // = 2, the history 1 2 1 3 1 has the key 1, which was followed by 2 and by 3. With n = 1 the
    // key is empty and every id fed is banned; n = 0 turns the rule off, and n = 6 is longer than
    // the history. In the last row the followers 99 and -4 have no score to ban.
    const Row table[] = {
        {{5, 6, 7, 5, 6}, 3, {7}},
        {{5, 6}, 3, {}},
        {{5, 6, 7, 5, 6}, 2, {7}},
        {{1, 2, 1, 3, 1}, 2, {2, 3}},
        {{5, 6, 7, 5}, 1, {5, 6, 7}},
        {{5, 6, 5, 6}, 0, {}},
        {{5, 6, 5, 6}, 6, {}},
        {{5, 99, 5, -4, 5}, 2, {}},
    };
    for (const Row& row : table) {
        std::vector<float> scores(10, 1.0f);
        CoherePipeline::applyNoRepeatNgram(scores, row.history, row.n);
        for (int id = 0; id < 10; ++id) {
            const bool banned = std::find(row.banned.begin(), row.banned.end(), id) != row.banned.end();
            EXPECT_EQ(scores[id], banned ? -1e9f : 1.0f) << "n = " << row.n << ", id " << id;
        }
    }
}

// The generated decoders ("cohere/*"): the prediction at step p is v + p - 9, v the open
// encoder frames, unless an input is wrong (the caches do not count the steps, or the self
// mask does not open positions 0 ... p), which makes it the end token.
class CohereDecoderLoop : public ::testing::Test {
protected:
    static std::shared_ptr<MLModel> decoder(const std::string& folder, const std::string& file =
                                                                           "cohere_decoder_cache_external_v2.mlmodelc") {
        return MLModel::load(aurivox::testing::cohereData() / folder / file);
    }
    static platform::coreml::MLMultiArrayPtr hidden() {
        // The generated decoders answer from the mask and the step, so the contents of the hidden
        // states play no part in the expected ids.
        return MLMultiArray::make({1, 438, 4}, MLMultiArrayDataType::float32);
    }
    static std::vector<int> run(const MLModel& model, int valid, int maxNewTokens, bool staticMask = true,
                                int noRepeatNgram = 0) {
        // A repetition penalty of 1 keeps that adjustment out of the way, which leaves the n-gram
        // rule as the one a test can switch on.
        return CoherePipeline::decodeCacheExternal(hidden(), valid, CohereLanguage::english, maxNewTokens, 1.0f,
                                                   noRepeatNgram, model, staticMask);
    }
    static std::vector<int> counting(int from, int count) {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) ids.push_back(from + i);
        return ids;
    }
};

TEST_F(CohereDecoderLoop, FeedsThePromptThenItsOwnPredictionsWithTheCachesItGotBack) {
    // v2: float16 caches and a static mask; v1: float32 caches and a mask of step + 1.
    const auto v2 = decoder("v2");
    const auto v1 = decoder("v1", "cohere_decoder_cache_external.mlmodelc");
    // The two models must really differ in cache type, or the runs below would not show that the
    // loop takes the type from the model's own description.
    EXPECT_EQ(v2->modelDescription().inputDescriptionsByName.at("k_cache_0").multiArrayConstraint->dataType,
              MLMultiArrayDataType::float16);
    EXPECT_EQ(v1->modelDescription().inputDescriptionsByName.at("k_cache_0").multiArrayConstraint->dataType,
              MLMultiArrayDataType::float32);
    // Three new tokens allow 13 steps, 0 to 12. Steps 9 to 12 each yield an id, hence four: 438 to
    // 441.
    EXPECT_EQ(run(*v2, 438, 3), counting(438, 4));
    EXPECT_EQ(run(*v2, 126, 3), counting(126, 4));
    EXPECT_EQ(run(*v1, 438, 3, false), counting(438, 4));
    // A mask of step + 1 values does not fit the static decoder.
    EXPECT_ANY_THROW(run(*v2, 438, 3, false));
}

TEST_F(CohereDecoderLoop, TheStepLimitIsTenPlusTheNewTokensAtMost108) {
    const auto v2 = decoder("v2");
    // The last prompt step already predicts, so a limit of 0 new tokens still yields one id.
    EXPECT_EQ(run(*v2, 438, 0), counting(438, 1));
    // 10 + 200 is cut to 108 steps, and steps 9 to 107 give 99 ids. With -10 the limit is 0 and no
    // step runs.
    EXPECT_EQ(run(*v2, 100, 200), counting(100, 99));
    EXPECT_TRUE(run(*v2, 438, -10).empty());
}

TEST_F(CohereDecoderLoop, TheEndTokenCountsFromStepNine) {
    // An end token at step 9 stops the loop and is itself left out of the result.
    EXPECT_TRUE(run(*decoder("eos_step9"), 438, 5).empty());
    // End tokens predicted while the prompt is still being fed are ignored; steps 9 to 11 then
    // give three ids.
    EXPECT_EQ(run(*decoder("eos_prompt"), 438, 2), counting(438, 3));
}

TEST_F(CohereDecoderLoop, AdjustmentsSeeTheIdsFedBeforeTheStep) {
    const auto v2 = decoder("v2");
    // With n = 1 every id fed so far is banned. At step 9 that is the prompt up to its ninth id:
    // 11 (fed at step 8) is banned, and the lowest score left wins; 13 is fed at step 9 itself.
    EXPECT_EQ(run(*v2, 11, 1, true, 1), (std::vector<int>{0, 12}));
    EXPECT_EQ(run(*v2, 13, 1, true, 1), (std::vector<int>{13, 14}));
}

TEST_F(CohereDecoderLoop, MissingOutputsFailTheWindow) {
    const auto logits = mirelo::testing::thrownBy<CohereAsrError>([&] { run(*decoder("no_logits"), 438, 3); });
    EXPECT_EQ(logits.errorCase(), CohereAsrError::Case::decodingFailed);
    EXPECT_STREQ(logits.what(), "Decoding failed: Decoder output missing 'logits'");
    // The caches are looked up per layer, and the message names the layer whose output is absent.
    const auto cache = mirelo::testing::thrownBy<CohereAsrError>([&] { run(*decoder("no_cache5"), 438, 3); });
    EXPECT_STREQ(cache.what(), "Decoding failed: Missing updated cache for layer 5");
}

}  // namespace
