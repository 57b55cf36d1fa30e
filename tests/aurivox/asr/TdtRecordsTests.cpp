#include <gtest/gtest.h>

#include <vector>

#include "TdtTestSupport.h"
#include "aurivox/asr/parakeet/EncoderFrameView.h"
#include "aurivox/asr/parakeet/ReusableJointInputProvider.h"
#include "aurivox/asr/parakeet/TdtDecoderState.h"
#include "aurivox/asr/parakeet/TdtDecoderV2.h"
#include "aurivox/asr/parakeet/TdtDurationMapping.h"
#include "aurivox/asr/parakeet/TdtModelInference.h"
#include "aurivox/shared/ANEMemoryUtils.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/MLMultiArrayExtensions.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::configWith;
using aurivox::testing::loadTdtModel;
using aurivox::testing::ScriptedFrame;
using aurivox::testing::scriptedEncoderOutput;
using mirelo::testing::thrownBy;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

namespace {

std::string processingMessage(const std::function<void()>& work) { return thrownBy<ASRError>(work).message(); }

MLMultiArrayPtr filled(std::vector<std::int64_t> shape, MLMultiArrayDataType type = MLMultiArrayDataType::float32) {
    auto array = MLMultiArray::make(std::move(shape), type);
    for (std::int64_t i = 0; i < array->count(); ++i) array->setValue(i, static_cast<double>(i % 1000));
    return array;
}

TEST(TdtDecoderState, StartsZeroedAndDeepCopiesIntoArraysOfItsOwn) {
    TdtDecoderState state(2);
    EXPECT_EQ(state.hiddenState->shape(), (std::vector<std::int64_t>{2, 1, 640}));
    EXPECT_EQ(state.cellState->dataType(), MLMultiArrayDataType::float32);
    EXPECT_EQ(state.hiddenState->value(1279), 0);
    EXPECT_FALSE(state.lastToken || state.timeJump || state.predictorOutput);
    EXPECT_EQ(TdtDecoderState::make(1).hiddenState->shape(), (std::vector<std::int64_t>{1, 1, 640}));

    resetData(*state.hiddenState, 2.5);
    state.lastToken = 17;
    state.timeJump = -3;
    state.predictorOutput = MLMultiArray::make({1, 640, 1}, MLMultiArrayDataType::float32);
    TdtDecoderState copy = TdtDecoderState::deepCopy(state);
    EXPECT_EQ(copy.lastToken, 17);
    EXPECT_EQ(copy.timeJump, -3);
    EXPECT_FALSE(copy.predictorOutput);
    EXPECT_EQ(copy.hiddenState->value(700), 2.5);
    resetData(*copy.hiddenState, 9);
    resetData(*copy.cellState, 9);
    EXPECT_EQ(state.hiddenState->value(700), 2.5);
    EXPECT_EQ(state.cellState->value(0), 0);
}

TEST(TdtDecoderState, UpdateTakesOnlyTheStatesTheOutputHolds) {
    TdtDecoderState state(2);
    const auto cell = state.cellState;
    const auto newHidden = MLMultiArray::make({2, 1, 640}, MLMultiArrayDataType::float32);
    state.update(MLDictionaryFeatureProvider({{"h_out", MLFeatureValue(newHidden)}}));
    EXPECT_EQ(state.hiddenState, newHidden);
    EXPECT_EQ(state.cellState, cell);
}

struct LayoutCase {
    std::vector<std::int64_t> shape;
    int hiddenAxis;
    int timeAxis;
};

class FrameViewLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FrameViewLayout, TheHiddenAxisIsFoundByTheExpectedWidth) {
    const EncoderFrameView view(MLMultiArray::make(GetParam().shape, MLMultiArrayDataType::float32), 188, 1024);
    EXPECT_EQ(view.hiddenAxis, GetParam().hiddenAxis);
    EXPECT_EQ(view.timeAxis, GetParam().timeAxis);
    EXPECT_EQ(view.hiddenStride, view.array->strides()[GetParam().hiddenAxis]);
    EXPECT_EQ(view.timeStride, view.array->strides()[GetParam().timeAxis]);
    EXPECT_EQ(view.count, 188);
    EXPECT_EQ(view.timeBaseOffset, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FrameViewLayout,
                         ::testing::Values(LayoutCase{{1, 1024, 188}, 1, 2}, LayoutCase{{1, 188, 1024}, 2, 1},
                                           LayoutCase{{1, 1024, 1024}, 1, 2}));

struct RefusedCase {
    std::vector<std::int64_t> shape;
    MLMultiArrayDataType type;
    int validLength;
    std::string message;
};

class FrameViewRefusal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(FrameViewRefusal, NamesWhatIsWrong) {
    const auto& c = GetParam();
    EXPECT_EQ(processingMessage([&] { EncoderFrameView(MLMultiArray::make(c.shape, c.type), c.validLength, 1024); }),
              c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameViewRefusal,
    ::testing::Values(
        RefusedCase{{1, 1024}, MLMultiArrayDataType::float32, 4, "Invalid encoder output shape: [1, 1024]"},
        RefusedCase{{2, 1024, 4}, MLMultiArrayDataType::float32, 4, "Unsupported batch dimension: 2"},
        RefusedCase{{1, 512, 4}, MLMultiArrayDataType::float32, 4,
                    "Encoder hidden size mismatch: [1, 512, 4], expected 1024"},
        RefusedCase{{1, 1024, 4}, MLMultiArrayDataType::float32, 0, "Encoder output has no frames"},
        RefusedCase{{1, 1024, 0}, MLMultiArrayDataType::float16, 4, "Encoder output has no frames"},
        RefusedCase{{1, 1024, 4}, MLMultiArrayDataType::float16, 4, "Unsupported encoder output type: float16"}));

TEST(EncoderFrameView, AValidLengthBeyondTheTimeAxisIsCut) {
    EXPECT_EQ(EncoderFrameView(MLMultiArray::make({1, 1024, 6}, MLMultiArrayDataType::float32), 50, 1024).count, 6);
}

TEST(EncoderFrameView, CopiesAFrameStridedOrAsOneBlock) {
    for (const bool timeMajor : {false, true}) {
        const auto output = filled(timeMajor ? std::vector<std::int64_t>{1, 5, 1024} : std::vector<std::int64_t>{1, 1024, 5});
        const EncoderFrameView view(output, 5, 1024);
        std::vector<float> destination(1024 * 16, -1);
        view.copyFrame(3, destination.data(), 16);
        for (int i : {0, 1, 500, 1023}) {
            const std::int64_t source = timeMajor ? 3 * 1024 + i : i * 5 + 3;
            EXPECT_EQ(destination[i * 16], output->value(source)) << i;
            EXPECT_EQ(destination[i * 16 + 1], -1);
        }
        std::vector<float> packed(1024);
        view.copyFrame(4, packed.data(), 1);
        EXPECT_EQ(packed[1023], output->value(timeMajor ? 4 * 1024 + 1023 : 1023 * 5 + 4));
    }
    const EncoderFrameView view(filled({1, 1024, 5}), 5, 1024);
    std::vector<float> destination(1024);
    EXPECT_EQ(processingMessage([&] { view.copyFrame(5, destination.data(), 1); }),
              "Encoder frame index out of range: 5");
    EXPECT_EQ(processingMessage([&] { view.copyFrame(-1, destination.data(), 1); }),
              "Encoder frame index out of range: -1");
    EXPECT_EQ(processingMessage([&] { view.copyFrame(0, destination.data(), std::int64_t{1} << 33); }),
              "Destination stride exceeds supported range");
}

class JointCall : public ::testing::Test {
protected:
    TdtJointDecision call(const std::string& model, const ScriptedFrame& frame, bool topK) {
        const auto joint = loadTdtModel(model);
        const EncoderFrameView view(scriptedEncoderOutput({ScriptedFrame{}, frame}), 2, 1024);
        return inference.runJointPrepared(view, 1, *decoderStep, *joint, *encoderStep,
                                          static_cast<float*>(encoderStep->dataPointer()), encoderStep->strides()[1],
                                          provider, tokenId, tokenProb, duration, topK);
    }

    MLMultiArrayPtr encoderStep = ANEMemoryUtils::createAlignedArray({1, 1024, 1}, MLMultiArrayDataType::float32, true);
    MLMultiArrayPtr decoderStep = ANEMemoryUtils::createAlignedArray({1, 640, 1}, MLMultiArrayDataType::float32, true);
    ReusableJointInputProvider provider{encoderStep, decoderStep};
    MLMultiArrayPtr tokenId = MLMultiArray::make({1, 1, 1}, MLMultiArrayDataType::int32);
    MLMultiArrayPtr tokenProb = MLMultiArray::make({1, 1, 1}, MLMultiArrayDataType::float32);
    MLMultiArrayPtr duration = MLMultiArray::make({1, 1, 1}, MLMultiArrayDataType::int32);
    TdtModelInference inference;
};

TEST_F(JointCall, ReadsTheDecisionFromTheBackings) {
    EXPECT_EQ(provider.featureNames(), (std::set<std::string>{"encoder_step", "decoder_step"}));
    EXPECT_FALSE(provider.featureValue("other"));
    const auto decision = call("scripted_joint_topk.mlmodelc",
                               ScriptedFrame{77, 0.25f, 3, {1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}}, true);
    EXPECT_EQ(decision.token, 77);
    EXPECT_FLOAT_EQ(decision.probability, 0.25f);
    EXPECT_EQ(decision.durationBin, 3);
    EXPECT_EQ(tokenId->value(0), 77);  // written into the caller's backing
    EXPECT_EQ(duration->value(0), 3);
    EXPECT_EQ(decision.topKIds, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(decision.topKLogits, (std::vector<float>{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(encoderStep->value(0), 77);  // the frame went through the encoder buffer

    const auto plain = call("scripted_joint_topk.mlmodelc", ScriptedFrame{12, 0.5f, 1}, false);
    EXPECT_FALSE(plain.topKIds || plain.topKLogits);
}

TEST_F(JointCall, TopKOutputsComeAsAPairOfOneLength) {
    EXPECT_NO_THROW(call("joint_ids_only.mlmodelc", ScriptedFrame{}, false));
    EXPECT_EQ(processingMessage([&] { call("joint_ids_only.mlmodelc", ScriptedFrame{}, true); }),
              "Joint decision top-K outputs must be present as a pair (top_k_ids + top_k_logits)");
    EXPECT_EQ(processingMessage([&] { call("joint_topk_mismatch.mlmodelc", ScriptedFrame{}, true); }),
              "Joint decision top-K length mismatch: 8 vs 6");
    EXPECT_FALSE(call("scripted_joint.mlmodelc", ScriptedFrame{}, true).topKIds);
}

TEST_F(JointCall, AMissingOutputIsNamed) {
    EXPECT_EQ(processingMessage([&] { call("joint_no_prob.mlmodelc", ScriptedFrame{}, false); }),
              "Joint decision output missing token_prob");
}

TEST(TopKArrays, AreReadByTheirElementType) {
    const MLDictionaryFeatureProvider outputs({{"ids", MLFeatureValue(filled({1, 3}))},
                                               {"logits", MLFeatureValue(filled({1, 3}, MLMultiArrayDataType::int32))}});
    EXPECT_FALSE(TdtModelInference::extractInt32Array(outputs, "absent"));
    EXPECT_EQ(processingMessage([&] { TdtModelInference::extractInt32Array(outputs, "ids"); }),
              "Expected Int32 for ids, got 65568");
    EXPECT_EQ(processingMessage([&] { TdtModelInference::extractFloat32Array(outputs, "logits"); }),
              "Expected Float32 for logits, got 131104");
    EXPECT_EQ(TdtModelInference::extractFloat32Array(outputs, "ids"), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(TdtModelInference::extractInt32Array(outputs, "logits"), (std::vector<int>{0, 1, 2}));
}

TEST(DecoderProjection, IsCopiedFromEitherLayoutIntoTheJointsBuffer) {
    for (const auto& shape : {std::vector<std::int64_t>{1, 1, 640}, std::vector<std::int64_t>{1, 640, 1}}) {
        const auto projection = filled(shape);
        const auto made = TdtModelInference::normalizeDecoderProjection(*projection);
        EXPECT_EQ(made->shape(), (std::vector<std::int64_t>{1, 640, 1}));
        EXPECT_EQ(made->value(639), 639);
        const auto given = ANEMemoryUtils::createAlignedArray({1, 640, 1}, MLMultiArrayDataType::float32, true);
        EXPECT_EQ(TdtModelInference::normalizeDecoderProjection(*projection, given), given);
        EXPECT_EQ(given->value(100), 100);
        EXPECT_EQ(given->valueAtStorageOffset(100 * given->strides()[1] + 1), 0);  // padding untouched
    }
}

TEST(DecoderProjection, RefusesOtherShapes) {
    const auto normalize = [](std::vector<std::int64_t> shape, MLMultiArrayPtr destination = nullptr,
                              MLMultiArrayDataType type = MLMultiArrayDataType::float32) {
        return processingMessage([&] {
            TdtModelInference::normalizeDecoderProjection(*MLMultiArray::make(shape, type), destination);
        });
    };
    EXPECT_EQ(normalize({1, 640}), "Invalid decoder projection rank: [1, 640]");
    EXPECT_EQ(normalize({2, 640, 1}), "Unsupported decoder batch dimension: 2");
    EXPECT_EQ(normalize({1, 640, 1}, nullptr, MLMultiArrayDataType::float16),
              "Unsupported decoder projection type: float16");
    EXPECT_EQ(normalize({1, 320, 2}), "Decoder projection hidden size mismatch: [1, 320, 2]");
    EXPECT_EQ(normalize({1, 640, 2}), "Decoder projection time axis must be 1: [1, 640, 2]");
    EXPECT_EQ(normalize({1, 1, 640}, MLMultiArray::make({1, 640, 2}, MLMultiArrayDataType::float32)),
              "Prepared decoder step shape mismatch: 1x640x2");
}

TEST(DurationBins, MapIndicesToFrames) {
    const auto& bins = TdtConfig::defaultConfig().durationBins;
    EXPECT_EQ(TdtDurationMapping::mapDurationBin(0, bins), 0);
    EXPECT_EQ(TdtDurationMapping::mapDurationBin(4, bins), 4);
    EXPECT_EQ(processingMessage([&] { TdtDurationMapping::mapDurationBin(5, bins); }),
              "Duration bin index out of range: 5");
    EXPECT_EQ(processingMessage([&] { TdtDurationMapping::mapDurationBin(-1, bins); }),
              "Duration bin index out of range: -1");
}

TEST(TdtDecoderV2, DecodesWithTheBlankOf1024) {
    EXPECT_EQ(TdtDecoderV2(ASRConfig::defaultConfig()).config.tdtConfig().blankId, 1024);
    const ASRConfig other = configWith([](TdtConfig& tdt) {
        tdt.blankId = 1024;
        tdt.maxSymbolsPerStep = 3;
    });
    EXPECT_EQ(TdtDecoderV2(other).config, other);
    const TdtDecoderV2 changed(configWith([](TdtConfig& tdt) { tdt.maxTokensPerChunk = 7; }));
    EXPECT_EQ(changed.config.tdtConfig().maxTokensPerChunk, 7);

    // 8192 is an ordinary token for this decoder.
    const auto decoderModel = loadTdtModel("decoder.mlmodelc");
    const auto joint = loadTdtModel("scripted_joint.mlmodelc");
    std::vector<ScriptedFrame> frames(8, ScriptedFrame{1024, 0.9f, 1});
    frames[3].token = 8192;
    TdtDecoderState state(2);
    const auto result = TdtDecoderV2(ASRConfig::defaultConfig())
                            .decodeWithTimings(scriptedEncoderOutput(frames), 8, 8, *decoderModel, *joint, state, 0,
                                               false, 0);
    EXPECT_EQ(result.ySequence, (std::vector<int>{8192}));
    EXPECT_EQ(state.cellState->value(0), 8192);
}

}  // namespace
